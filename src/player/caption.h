// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/show_settings.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QStringList>

namespace vantaloop {

class PlaybackController;
class SlideListModel;

// The caption over a slide, a line each: "Slide n of m" (index counts from 0), the
// picture's file name and, where it has one, when it was taken.
QStringList captionLines(int index, int count, const QString &path, const QDateTime &taken,
                         const QLocale &locale = QLocale());

// When the picture in the file was taken, from its EXIF data; invalid when the file
// says nothing (only JPEG files are asked).
QDateTime pictureDateTaken(const QString &path);

// The caption of the slide on screen while captions are on; no lines while they are
// off. It follows the slides as they come on screen and the captions choice.
class SlideCaption : public QObject {
    Q_OBJECT

public:
    SlideCaption(const PlaybackController *playback, const SlideListModel *list,
                 const ShowSettings *settings, QObject *parent = nullptr);

    const QStringList &lines() const { return m_lines; }

signals:
    void captionChanged(const QStringList &lines);

private:
    void update();

    const SlideListModel *m_list;
    const ShowSettings *m_settings;
    int m_index = -1;
    QString m_path;
    QStringList m_lines;
};

} // namespace vantaloop

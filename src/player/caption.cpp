// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/caption.h"

#include "formats/jpeg_decoder.h"
#include "platform/file_names.h"
#include "player/playback_controller.h"
#include "slides/slide_list_model.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace vantaloop {

// Builds the lines by counting the index from 1 in the locale's digits and taking only the
// file-name part of path: index 0 of 12 reads "Slide 1 of 12". The file name is shown through
// platform::displayFileName. An invalid taken leaves two lines.
QStringList captionLines(int index, int count, const QString &path, const QDateTime &taken,
                         const QLocale &locale)
{
    QStringList lines{
        QCoreApplication::translate("Caption", "Slide %1 of %2")
            .arg(locale.toString(index + 1), locale.toString(count)),
        platform::displayFileName(QFileInfo(path).fileName()),
    };
    if (taken.isValid())
        lines.append(QCoreApplication::translate("Caption", "Taken %1")
                         .arg(locale.toString(taken, QLocale::ShortFormat)));
    return lines;
}

// Any non-empty result from openForReading counts as a failure and gives an invalid date. Only the
// first 512 KiB are read. Bytes that do not look like JPEG also give an invalid date.
QDateTime pictureDateTaken(const QString &path)
{
    // EXIF stands in the segments before the picture data, in one segment of at most
    // 64 KiB; a JFIF header or a colour profile may come first.
    constexpr qint64 headBytes = qint64(512) * 1024;
    QFile file;
    if (!platform::openForReading(file, path).isEmpty())
        return {};
    const QByteArray head = file.read(headBytes);
    return jpeg::looksLikeJpeg(head) ? jpeg::exifDateTaken(head) : QDateTime();
}

SlideCaption::SlideCaption(const PlaybackController *playback, const SlideListModel *list,
                           const ShowSettings *settings, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_settings(settings)
{
    // Index and path are stored before update, which reads them back from the members.
    connect(playback, &PlaybackController::slideOnScreen, this,
            [this](int index, const QString &path) {
                m_index = index;
                m_path = path;
                update();
            });
    // A change of choices runs update again, so turning captions off empties the lines.
    connect(settings, &ShowSettings::choicesChanged, this, &SlideCaption::update);
}

void SlideCaption::update()
{
    QStringList lines;
    // m_index starts at -1, so there are no lines before the first slide arrives. Each update with
    // captions on reads the picture file again.
    if (m_settings->choices().captions && m_index >= 0)
        lines = captionLines(m_index, m_list->count(), m_path, pictureDateTaken(m_path));
    // Nothing is emitted when the lines are the same, e.g. when a choice other than captions
    // changes.
    if (lines == m_lines)
        return;
    m_lines = lines;
    emit captionChanged(m_lines);
}

} // namespace vantaloop

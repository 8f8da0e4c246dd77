// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "welcome/welcome.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace vantaloop {

class DecodingPool;
class ImageViewer;

// "frmWelcome": borderless, over the whole screen and above every window, four lines
// of greeting on dark blue. At start-up it is shown modal and closes on its timer's
// first tick; as the demonstration it is shown modeless and puts a sample picture on
// the screen at each tick. F5 closes it at once; F1 asks for the About box.
class WelcomeScreen : public QWidget {
    Q_OBJECT

public:
    // versionText: the last line. milliseconds: the timer's period. dataFolder: where
    // the sample pictures lie. pool: the process's decoding.
    WelcomeScreen(const QString &versionText, int milliseconds, const QString &dataFolder,
                  DecodingPool *pool, QWidget *parent = nullptr);

    // The start-up screen: modal, closes on the first tick.
    void showModal();
    // The demonstration: modeless, ten pictures, closes on the eleventh tick.
    void startDemo();
    // One tick of the timer (the timer calls it).
    void tick();

    const welcome::DemoShow &demo() const { return m_demo; }
    QTimer *timer() const { return tmrTimer; }
    ImageViewer *viewer() const { return vwrDemo; }

signals:
    void aboutRequested();
    // The screen has closed, by its timer or by F5.
    void closed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load(Qt::WindowModality modality);
    void unload();
    void placePicture();

    ImageViewer *vwrDemo;
    QTimer *tmrTimer;
    QLabel *lblVersion;
    QLabel *lblBy;
    QLabel *lblDedication;
    QLabel *lblWelcome;
    welcome::DemoShow m_demo;
    QString m_dataFolder;
    int m_picture = -1; // the sample picture asked for last
};

} // namespace vantaloop

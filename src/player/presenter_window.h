// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolBar;

namespace vantaloop {

class PresenterModel;

// A picture drawn whole into whatever room it has, centred; dark where it has none.
class PictureView : public QWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

// "Presenter View": for the presenter's own screen, the slide on screen large and the
// next smaller, the texts over them, the control buttons and Close. It shows the model
// and turns the buttons into commands; the show's keys work here as in the show's
// windows, but for Esc, which closes the view.
class PresenterWindow : public QWidget {
    Q_OBJECT

public:
    explicit PresenterWindow(const PresenterModel *model, QWidget *parent = nullptr);

    QToolBar *toolBar() const { return tlBar; }
    // Puts the window on a screen other than the show's (its area on the desktop),
    // filling it; with the show's screen alone, an ordinary window on it, where the
    // user may move it. True when the window is on a screen of its own.
    bool placeAwayFrom(const QRect &showArea);

private:
    void showModel();
    void showTimes();

    const PresenterModel *m_model;
    QToolBar *tlBar;
    QLabel *lblSlide;
    QLabel *lblFile;
    QLabel *lblState;
    QLabel *lblRun;
    QLabel *lblUntil;
    QLabel *lblNext;
    PictureView *vwrCurrent;
    PictureView *vwrNext;
    QPushButton *cmdClose;
    QTimer m_clock; // the two times move on their own
    bool m_placed = false;
};

} // namespace vantaloop

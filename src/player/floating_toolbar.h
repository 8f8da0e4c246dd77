// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/toolbar_logic.h"

#include <QPointer>
#include <QWidget>

class QToolBar;

namespace vantaloop {

// The small borderless control toolbar that stays on top of every window in a
// corner of the screen. A right-button press asks for the placement menu. "Stays on
// top" is a hint only a window manager honours: without one (a kiosk, a plain X
// session) the toolbar raises itself after any other window of the program is shown or
// raised, so the picture, the presenter view or a dialog never covers it. A window
// manager may lift the picture window above the stay-on-top layer (openbox takes a
// borderless window the size of the screen for a full-screen one while it has the
// focus): while the picture shows, the toolbar is its transient, which window managers
// keep in its parent's layer or higher, above the parent.
class FloatingToolbar : public QWidget {
    Q_OBJECT

public:
    explicit FloatingToolbar(QWidget *parent = nullptr);

    QToolBar *toolBar() const { return tlBar; }
    bool recording() const { return m_recording; }
    // Record mode shows the Record button and widens the toolbar; on the right of the
    // screen it stays flush with the edge.
    void setRecording(bool on);

    // Sized for its buttons (seven while recording, six otherwise) and put in place.
    void placeToolbar(toolbar::ToolbarPlace place);

    // The toolbar is window's transient while window shows.
    void keepAbove(QWidget *window);

signals:
    void popupRequested(const QPoint &globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window system reads a transient's parent as the window is shown: a toolbar on
    // screen is shown again.
    void setTransientParent(QWindow *parent);

    QToolBar *tlBar;
    QPointer<QWidget> m_above;
    bool m_recording = false;
    bool m_raising = false; // a raise waits for the window that covered the toolbar
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/toolbar_logic.h"

#include <QWidget>

class QToolBar;

namespace vantaloop {

// The small borderless control toolbar that stays on top of every window in a
// corner of the screen. A right-button press asks for the placement menu. "Stays on
// top" is a hint only a window manager honours: without one (a kiosk, a plain X
// session) the toolbar raises itself after any other window of the program is shown or
// raised, so the picture, the presenter view or a dialog never covers it.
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

signals:
    void popupRequested(const QPoint &globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolBar *tlBar;
    bool m_recording = false;
    bool m_raising = false; // a raise waits for the window that covered the toolbar
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/command.h"

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace vantaloop {

class Session;
class SetupWindow;

// The frame's child windows: the setup window, which lives as long as the program and
// is only hidden when the user closes it, and the file tools, made when opened and
// discarded when closed. It knows which child stands in front, whose menus the menu
// bar shows.
class FrameChildren : public QObject {
    Q_OBJECT

public:
    FrameChildren(QMdiArea *area, Session *session, QObject *parent = nullptr);

    // Takes the setup window in as a child filling the area.
    void addSetupWindow(SetupWindow *window);
    void showSetupWindow();
    // Opens the tool of Command::ChangeAttribute or Command::ChangeExtension, or shows
    // the one open already with its inputs kept.
    void openTool(Command tool);

    // Whether the child in front is the setup window, and can be seen. The front child,
    // not the active one: before the frame first has the keyboard no child is active.
    bool setupWindowInFront() const;
    // The window of the active child; none without one.
    QWidget *activeWindow() const;

signals:
    // A child was shown, hidden, minimised, activated or closed: the one in front may
    // have changed.
    void childrenChanged();

private:
    QMdiSubWindow *frontChild() const;

    QMdiArea *m_area;
    Session *m_session;
    QMdiSubWindow *m_setupSub = nullptr;
    QPointer<QMdiSubWindow> m_extensionTool;
    QPointer<QMdiSubWindow> m_attributeTool;
};

} // namespace vantaloop

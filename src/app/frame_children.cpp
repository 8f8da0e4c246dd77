// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frame_children.h"

#include "app/session.h"
#include "setup/setup_window.h"
#include "tools/attribute_window.h"
#include "tools/extension_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace vantaloop {

FrameChildren::FrameChildren(QMdiArea *area, Session *session, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_session(session)
{
    // Activating a child changes whose menus the menu bar shows.
    connect(m_area, &QMdiArea::subWindowActivated, this, &FrameChildren::childrenChanged);
}

void FrameChildren::addSetupWindow(SetupWindow *window)
{
    // The setup sub-window gets no WA_DeleteOnClose: hideRequested only hides it, so m_setupSub
    // stays valid for the program's life.
    m_setupSub = m_area->addSubWindow(window);
    m_setupSub->setObjectName(QStringLiteral("frmPrepareFrame"));
    // Fills the area's viewport at its size now; the child does not follow later resizes on its
    // own.
    m_setupSub->setGeometry(QRect(QPoint(0, 0), m_area->viewport()->size()));
    connect(window, &SetupWindow::hideRequested, this, [this] {
        m_setupSub->hide();
        emit childrenChanged();
    });
    // Covers minimising and restoring, which change frontChild's result.
    connect(m_setupSub, &QMdiSubWindow::windowStateChanged, this, &FrameChildren::childrenChanged);
}

void FrameChildren::showSetupWindow()
{
    m_setupSub->showNormal();
    m_area->setActiveSubWindow(m_setupSub);
    emit childrenChanged();
}

void FrameChildren::openTool(Command tool)
{
    const bool attribute = tool == Command::ChangeAttribute;
    // A reference to the member, so storing the new sub-window below fills the right QPointer. A
    // closed tool is deleted (WA_DeleteOnClose) and the QPointer turns null, so the next call
    // builds a new one. Any command other than ChangeAttribute gets the extension tool.
    QPointer<QMdiSubWindow> &sub = attribute ? m_attributeTool : m_extensionTool;
    if (!sub) {
        const platform::VolumeSource *volumes = m_session->volumes();
        platform::UserPrompts *prompts = m_session->prompts();
        DriveFolders *folders = &m_session->driveFolders();
        ToolWindow *window = nullptr;
        if (attribute)
            window = new AttributeWindow(volumes, prompts, folders);
        else
            window = new ExtensionWindow(volumes, prompts, folders);
        sub = m_area->addSubWindow(window);
        sub->setObjectName(window->objectName() + QStringLiteral("Frame"));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setGeometry(QRect(QPoint(0, 0), m_area->viewport()->size()));
        // OK and Close discard the window; the next opening starts afresh.
        connect(window, &ToolWindow::closeRequested, sub, &QWidget::close);
        // Emitted once the closed tool is gone, so the front child is worked out again without it.
        connect(sub, &QObject::destroyed, this, &FrameChildren::childrenChanged);
    }
    // showNormal also restores a minimised tool that was already open.
    sub->showNormal();
    m_area->setActiveSubWindow(sub);
    sub->widget()->setFocus();
    emit childrenChanged();
}

QMdiSubWindow *FrameChildren::frontChild() const
{
    // StackingOrder lists back to front, so the reverse walk finds the topmost child that can be
    // seen.
    const QList<QMdiSubWindow *> stack = m_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if ((*it)->isVisible() && !(*it)->isMinimized())
            return *it;
    }
    return nullptr;
}

bool FrameChildren::setupWindowInFront() const
{
    QMdiSubWindow *front = frontChild();
    // Without the null check, no front child and a setup window not yet added (both null) would
    // compare equal.
    return front && front == m_setupSub;
}

QWidget *FrameChildren::activeWindow() const
{
    const QMdiSubWindow *active = m_area->activeSubWindow();
    // Null before the frame first has the keyboard, when no child is active.
    return active ? active->widget() : nullptr;
}

} // namespace vantaloop

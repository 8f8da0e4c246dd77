// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/floating_toolbar.h"

#include "player/control_buttons.h"
#include "player/toolbar_logic.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLayout>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

namespace vantaloop {

FloatingToolbar::FloatingToolbar(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , tlBar(new QToolBar(this))
{
    setObjectName(QStringLiteral("frmOp"));
    setWindowTitle(tr("Control"));
    tlBar->setObjectName(QStringLiteral("tlBar"));
    tlBar->setAccessibleName(tr("Control"));
    tlBar->setMovable(false);
    tlBar->setFloatable(false);
    // Buttons sit edge to edge: the window is exactly its buttons plus a 2-pixel rim.
    tlBar->setStyleSheet(QStringLiteral("QToolBar { border: 0; padding: 0; spacing: 0; }"));
    tlBar->layout()->setContentsMargins(0, 0, 0, 0);
    tlBar->layout()->setSpacing(0);
    addControlButtons(tlBar, false);
    addKeysToToolTips(tlBar);
    tlBar->move(2, 2);
    // A click on the toolbar, as on a button, gives the keyboard to the toolbar itself,
    // where the show's keys work; Tab goes on to the buttons.
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    placeToolbar(toolbar::ToolbarPlace::BottomRight);
    qApp->installEventFilter(this);
}

void FloatingToolbar::placeToolbar(toolbar::ToolbarPlace place)
{
    const QSize window = toolbar::floatingWindowSize(ControlButtonSize, m_recording);
    setFixedSize(window);
    tlBar->setFixedSize(window.width() - 4, ControlButtonSize.height());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    move(toolbar::floatingPosition(place, window, screen, pos()));
    raise();
}

void FloatingToolbar::setRecording(bool on)
{
    m_recording = on;
    setRecordButtonVisible(tlBar, on);
    placeToolbar(toolbar::ToolbarPlace::KeepCorner);
}

void FloatingToolbar::contextMenuEvent(QContextMenuEvent *event)
{
    emit popupRequested(event->globalPos());
}

void FloatingToolbar::keepAbove(QWidget *window)
{
    m_above = window;
    const bool onScreen = window && window->windowHandle() && window->windowHandle()->isExposed();
    setTransientParent(onScreen ? window->windowHandle() : nullptr);
}

void FloatingToolbar::setTransientParent(QWindow *parent)
{
    if (!windowHandle())
        create();
    if (windowHandle()->transientParent() == parent)
        return;
    windowHandle()->setTransientParent(parent);
    if (!isVisible())
        return;
    // Shown again as it was: with the keyboard only if it had it.
    // (isActiveWindow() would say yes for any tool window without a parent.)
    const bool hadKeyboard = QGuiApplication::focusWindow() == windowHandle();
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, !hadKeyboard);
    hide();
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    if (hadKeyboard)
        activateWindow();
}

bool FloatingToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // Once the window is on screen: a window manager finds a transient's parent among the
    // windows it manages when the transient is shown, and the window's Show comes before
    // it is mapped.
    if (m_above && watched == m_above->windowHandle() && event->type() == QEvent::Expose &&
        m_above->windowHandle()->isExposed())
        setTransientParent(m_above->windowHandle());
    if (watched == m_above && event->type() == QEvent::Hide)
        setTransientParent(nullptr);
    const bool stacked = event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange;
    const auto *window = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
    if (stacked && window && window != this && window->isWindow() &&
        toolbar::goesUnderToolbar(window->windowFlags()) && !m_raising) {
        // Once the window has come up: its Show comes before the window is mapped.
        m_raising = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_raising = false;
                if (isVisible())
                    raise();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantaloop

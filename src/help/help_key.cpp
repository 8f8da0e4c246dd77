// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_key.h"

#include <QKeyEvent>

namespace vantaloop {

HelpKey::HelpKey(std::function<void()> help, QObject *parent)
    : QObject(parent)
    , m_help(std::move(help))
{
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of every object, window handles among them; only widgets go on,
    // since the check below needs one.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *press = static_cast<QKeyEvent *>(event);
    const auto *widget = static_cast<QWidget *>(watched);
    if (!press->matches(QKeySequence::HelpContents) ||
        (m_ownF1 && (widget == m_ownF1 || m_ownF1->isAncestorOf(widget))))
        return false;
    // A held F1 opens the help once, yet every press, repeated ones too, is consumed.
    if (!press->isAutoRepeat())
        m_help();
    return true;
}

} // namespace vantaloop

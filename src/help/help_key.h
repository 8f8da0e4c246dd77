// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vantaloop {

// F1 in every window of the program, modal ones included (the About box, message
// boxes, file dialogs): an application-wide shortcut is blocked by a modal window, a
// filter on the application's events is not.
class HelpKey : public QObject {
public:
    // help: what F1 does.
    HelpKey(std::function<void()> help, QObject *parent);

    // A window that handles F1 itself, and the widgets in it, are left alone.
    void leaveF1To(QWidget *window) { m_ownF1 = window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_help;
    QPointer<QWidget> m_ownF1;
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/session.h"

#include <memory>

class QSettings;
class QWidget;

namespace vantaloop {

// The outside services a session takes: those given (by a test), and the desktop's for
// the others: message boxes, the help window over the program's collection, the
// desktop's screen saver, the user's settings file.
class DesktopServices {
public:
    // promptParent: the window the message boxes and file dialogs belong to.
    // helpCollection: the help collection the help window shows.
    DesktopServices(const SessionServices &given, QWidget *promptParent,
                    const QString &helpCollection);
    ~DesktopServices();
    DesktopServices(const DesktopServices &) = delete;
    DesktopServices &operator=(const DesktopServices &) = delete;

    const SessionServices &services() const { return m_services; }

private:
    std::unique_ptr<platform::UserPrompts> m_ownPrompts;
    std::unique_ptr<platform::HelpDisplay> m_ownHelp;
    std::unique_ptr<platform::ScreenSaver> m_ownScreenSaver;
    std::unique_ptr<QSettings> m_ownSettings;
    SessionServices m_services;
};

} // namespace vantaloop

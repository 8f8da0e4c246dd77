// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_services.h"

#include "app/message_box_prompts.h"
#include "help/help_window.h"
#include "platform/motion_preference.h"
#include "platform/screen_saver.h"

#include <QCoreApplication>
#include <QSettings>

namespace vantaloop {

// Every service the caller left null is replaced by a desktop one owned here; the given ones stay
// the caller's. Prompts come first because HelpWindow is given m_services.prompts, the given or
// the new prompts.
DesktopServices::DesktopServices(const SessionServices &given, QWidget *promptParent,
                                 const QString &helpCollection)
    : m_services(given)
{
    if (!m_services.prompts) {
        m_ownPrompts = std::make_unique<MessageBoxPrompts>(promptParent);
        m_services.prompts = m_ownPrompts.get();
    }
    if (!m_services.help) {
        m_ownHelp = std::make_unique<HelpWindow>(helpCollection, m_services.prompts);
        m_services.help = m_ownHelp.get();
    }
    if (!m_services.screenSaver) {
        m_ownScreenSaver = platform::desktopScreenSaver();
        m_services.screenSaver = m_ownScreenSaver.get();
    }
    if (!m_services.settings) {
        // The desktop's standard place: ~/.config/Vantaloop.conf on Linux, the
        // registry on Windows.
        m_ownSettings =
            std::make_unique<QSettings>(QSettings::UserScope, QCoreApplication::applicationName());
        m_services.settings = m_ownSettings.get();
    }
    // reducesMotion is a function, not an owned object, so it takes the desktop's function
    // directly.
    if (!m_services.reducesMotion)
        m_services.reducesMotion = platform::desktopReducesMotion;
}

// The owned services are destroyed in reverse order of declaration, so the help window goes before
// the prompts it was given.
DesktopServices::~DesktopServices() = default;

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/session.h"
#include "platform/help_display.h"
#include "platform/screen_saver.h"
#include "player/slide_display.h"
#include "support/test_support.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

namespace vantaloop::testing {

// Records what the program asks of its help.
// A show window that shows every picture at once and writes down which.
class ShownPictures : public SlideDisplay {
public:
    QStringList shown;
    void showPicture(const QString &path, std::function<void(bool)> done) override
    {
        shown.append(path);
        done(true);
    }
    void prefetch(const QStringList &) override {}
    void bringToTop() override {}
    void hideWindow() override {}
};

struct FakeHelp : platform::HelpDisplay {
    QStringList calls;
    void showContents() override { calls.append(QStringLiteral("contents")); }
    void showPage(const QString &page) override { calls.append(page); }
    void closeHelp() override { calls.append(QStringLiteral("close")); }
};

// Writes down what the program asks of the desktop's screen saver.
struct FakeScreenSaver : platform::ScreenSaver {
    QStringList calls;
    void inhibit() override { calls.append(QStringLiteral("inhibit")); }
    void release() override { calls.append(QStringLiteral("release")); }
};

// Every outside service a session takes, faked: questions answered from a script, the
// help and the screen saver writing down what they are asked, the settings in a file of
// their own that goes with them. The volumes are the system's unless a test gives its
// own.
struct FakeServices {
    ScriptedPrompts prompts;
    FakeHelp help;
    FakeScreenSaver screenSaver;
    QTemporaryDir settingsFolder;
    QSettings settings{settingsFolder.filePath(QStringLiteral("settings.ini")),
                       QSettings::IniFormat};

    SessionServices services(const platform::VolumeSource *volumes = nullptr)
    {
        return {&prompts, volumes, &help, &screenSaver, &settings};
    }
};

} // namespace vantaloop::testing

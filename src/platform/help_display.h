// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop::platform {

// The program's help: its contents page, a page of its own for a window, and closing
// it when the program ends. The widget layer shows a help window; tests record calls.
class HelpDisplay {
public:
    virtual ~HelpDisplay() = default;

    virtual void showContents() = 0;
    // A page of the help by its file name ("setup-window.html"); the contents page
    // when there is no such page.
    virtual void showPage(const QString &page) = 0;
    virtual void closeHelp() = 0;
};

} // namespace vantaloop::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/command.h"

#include "player/presentation.h"

#include <QAction>

namespace vantaloop {

namespace {
const char *const CommandProperty = "command";
} // namespace

// Codes map onto the View commands in enum order from ViewAutoSize: code 2 gives View800x600.
// Codes outside [0, ViewSizeCount) give None.
Command viewSizeCommand(int code)
{
    if (code < 0 || code >= presentation::ViewSizeCount)
        return Command::None;
    return Command(int(Command::ViewAutoSize) + code);
}

// The inverse of viewSizeCommand: View1024x768 gives 3, and any result outside the code range
// becomes -1.
int viewSizeCode(Command command)
{
    const int code = int(command) - int(Command::ViewAutoSize);
    return code >= 0 && code < presentation::ViewSizeCount ? code : -1;
}

void setCommand(QAction *action, Command command)
{
    action->setProperty(CommandProperty, int(command));
}

Command commandOf(const QAction *action)
{
    const QVariant command = action->property(CommandProperty);
    // An action without the property, such as a separator, gives None.
    return command.isValid() ? Command(command.toInt()) : Command::None;
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vantaloop::platform {

// The icon a message box shows.
enum class MessageIcon { None, Critical, Exclamation };

// The answer Enter gives to a question: No where saying Yes by mistake would lose work.
enum class DefaultAnswer { Yes, No };

// How a question's box looks: its icon and its default answer.
struct MessageStyle {
    MessageIcon icon = MessageIcon::None;
    DefaultAnswer answer = DefaultAnswer::Yes;
};

// The file dialogs the commands open: a list to open, a name to save the list as,
// and a list file that record mode appends to.
enum class FileChoice { OpenList, SaveList, RecordList };

// The questions and messages the commands put to the user. The widget layer answers
// with message boxes; tests answer with a script.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    // A question with the buttons Yes and No: true only when the user answered Yes. An
    // empty title means "Vantaloop".
    virtual bool askYesNo(const QString &text, const QString &title, MessageStyle style) = 0;
    // A message with the button OK.
    virtual void showMessage(const QString &text, const QString &title, MessageIcon icon) = 0;
    // The full path chosen, starting in folder (the current folder when empty); empty
    // when the user cancelled.
    virtual QString chooseFile(FileChoice choice, const QString &folder) = 0;
};

} // namespace vantaloop::platform

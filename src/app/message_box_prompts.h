// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/user_prompts.h"

#include <optional>

class QWidget;

namespace vantaloop {

// Answers the commands' questions with application-modal message boxes.
class MessageBoxPrompts : public platform::UserPrompts {
public:
    explicit MessageBoxPrompts(QWidget *parent)
        : m_parent(parent)
    {
    }

    bool askYesNo(const QString &text, const QString &title, platform::MessageStyle style) override;
    void showMessage(const QString &text, const QString &title,
                     platform::MessageIcon icon) override;
    QString chooseFile(platform::FileChoice choice, const QString &folder) override;

private:
    // The box's answer; a question has the buttons Yes and No, a message OK.
    int run(const QString &text, const QString &title, platform::MessageIcon icon,
            std::optional<platform::DefaultAnswer> question);

    QWidget *m_parent;
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/tool_window.h"

class QLabel;
class QLineEdit;

namespace vantaloop {

// "Change Files Extension": renames the selected files, or with Recursive every file
// of the folder and the folders below it, from one extension to another.
class ExtensionWindow : public ToolWindow {
    Q_OBJECT

public:
    ExtensionWindow(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                    DriveFolders *driveFolders, QWidget *parent = nullptr);

protected:
    platform::Failures runWalk() override;
    void placeControls(tools::ToolLayoutInput in, const platform::Twips &twips) override;
    QList<QWidget *> tabOrder() const override;
    // Asks the question that ticking "Recursive" calls for, when it is still to come.
    void settleInputs() override;

private:
    void recursiveToggled(bool checked);

    QLabel *lblExtFrom;
    QLineEdit *txtExtFrom;
    QLabel *lblExtTo;
    QLineEdit *txtExtTo;
    bool m_questionDue = false; // "Recursive" was ticked and not yet confirmed
};

} // namespace vantaloop

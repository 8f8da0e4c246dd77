// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/attribute_tool.h"
#include "tools/tool_window.h"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vantaloop {

// "Change Files Attribute": gives the selected files, or the files of one extension in
// the folder (and with Recursive the folders below it), exactly the chosen attributes.
class AttributeWindow : public ToolWindow {
    Q_OBJECT

public:
    AttributeWindow(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                    DriveFolders *driveFolders, QWidget *parent = nullptr);

    const tools::AttributeInputs &inputs() const { return m_inputs; }

protected:
    platform::Failures runWalk() override;
    void placeControls(tools::ToolLayoutInput in, const platform::Twips &twips) override;
    QList<QWidget *> tabOrder() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the inputs as the rules left them, quietly.
    void showInputs();

    tools::AttributeInputs m_inputs;
    QLabel *lblAttrExt;
    QLineEdit *txtAttrFrom;
    QLabel *lblAttrSelect;
    QRadioButton *optAttr;
    std::array<QCheckBox *, tools::AttributeInputs::BoxCount> chkAttr;
    bool m_quiet = false; // the window itself is changing the file selection
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/extension_window.h"

#include "browse/browse_widgets.h"
#include "platform/text_fit.h"
#include "platform/user_prompts.h"
#include "tools/extension_tool.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace vantaloop {

// createFrame runs first: the labels and boxes below are children of fraTool, and the tab chain
// names filTool, drvTool, dirTool and chkRecursive, all null until it has made them.
ExtensionWindow::ExtensionWindow(const platform::VolumeSource *volumes,
                                 platform::UserPrompts *prompts, DriveFolders *driveFolders,
                                 QWidget *parent)
    : ToolWindow(volumes, prompts, driveFolders, parent)
{
    setObjectName(QStringLiteral("frmExtension"));
    setWindowTitle(tr("Change Files Extension"));
    createFrame("fraExt", tr("Change File Extension"), "drvExt", "dirExt", "filExt");
    lblExtFrom = new QLabel(tr("Old Extension"), fraTool);
    lblExtFrom->setObjectName(QStringLiteral("lblExtFrom"));
    // The boxes open on jpeg and jpg, so Apply without typing turns name.jpeg into name.jpg.
    txtExtFrom = new QLineEdit(QStringLiteral("jpeg"), fraTool);
    txtExtFrom->setObjectName(QStringLiteral("txtExtFrom"));
    lblExtFrom->setBuddy(txtExtFrom);
    lblExtTo = new QLabel(tr("New Extension"), fraTool);
    lblExtTo->setObjectName(QStringLiteral("lblExtTo"));
    txtExtTo = new QLineEdit(QStringLiteral("jpg"), fraTool);
    txtExtTo->setObjectName(QStringLiteral("txtExtTo"));
    lblExtTo->setBuddy(txtExtTo);

    // This is the same chain that tabOrder() gives; ToolWindow sets it again on first show, once
    // the window sits in its frame.
    const QList<QWidget *> order{txtExtFrom, filTool, txtExtTo, cmdOK,       cmdClose,
                                 cmdApply,   drvTool, dirTool,  chkRecursive};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Focus given to the window goes on to the old extension box.
    setFocusProxy(txtExtFrom);

    // However "Recursive" gets ticked (the mouse, Space, a screen reader's toggle
    // action, code), the question follows, and No unticks it again.
    connect(chkRecursive, &QCheckBox::toggled, this, &ExtensionWindow::recursiveToggled);
}

void ExtensionWindow::recursiveToggled(bool checked)
{
    // Unticking clears a question still due, so a settleInputs already queued returns without
    // asking.
    m_questionDue = checked;
    if (!checked)
        return;
    // Ticking selects every file in the list.
    filTool->selectAll();
    // Asked once the change that ticked the box is over: a screen reader waits for its
    // toggle action to return, and must not wait on a question.
    QMetaObject::invokeMethod(this, &ExtensionWindow::settleInputs, Qt::QueuedConnection);
}

void ExtensionWindow::settleInputs()
{
    // std::exchange reads and clears the flag in one step, so each tick asks once: when Apply
    // calls this before the queued call runs, the queued call then finds false and returns.
    if (!std::exchange(m_questionDue, false))
        return;
    // The extensions are read now, so the question names what the boxes hold when it is asked; it
    // shows the critical icon with No as the default, and a No unticks the box, which fires
    // toggled(false) again.
    const tools::ExtensionSettings settings{txtExtFrom->text(), txtExtTo->text()};
    // "File Extenstion" is the program's own title, misspelling included.
    if (!m_prompts->askYesNo(tools::recursiveQuestion(settings, browser().files()->folder()),
                             tr("File Extenstion"),
                             {platform::MessageIcon::Critical, platform::DefaultAnswer::No}))
        chkRecursive->setChecked(false);
}

// The boxes and the tick are read as Apply finds them, after settleInputs has run; the selection
// counts only without Recursive.
platform::Failures ExtensionWindow::runWalk()
{
    return tools::applyExtension(browser().folders()->path(),
                                 {txtExtFrom->text(), txtExtTo->text()}, chkRecursive->isChecked(),
                                 selectedFiles(), m_prompts);
}

QList<QWidget *> ExtensionWindow::tabOrder() const
{
    return {txtExtFrom, filTool, txtExtTo, cmdOK,       cmdClose,
            cmdApply,   drvTool, dirTool,  chkRecursive};
}

void ExtensionWindow::placeControls(tools::ToolLayoutInput in, const platform::Twips &twips)
{
    // The column is converted to pixels so that each label wraps within it, and its measured size
    // comes back in twips.
    const int column = twips.toPixelsX(tools::toolColumnWidth(in));
    in.leftLabel = twips.fromPixels(fit::labelWithin(lblExtFrom, column));
    in.rightLabel = twips.fromPixels(fit::labelWithin(lblExtTo, column));
    const tools::ExtensionToolLayout l = tools::layoutExtensionTool(in);
    placeWindow(l.window, twips);
    lblExtFrom->setGeometry(twips.toPixels(l.lblExtFrom));
    lblExtTo->setGeometry(twips.toPixels(l.lblExtTo));
    txtExtFrom->setGeometry(twips.toPixels(l.txtExtFrom));
    txtExtTo->setGeometry(twips.toPixels(l.txtExtTo));
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_window.h"

#include "browse/browse_widgets.h"
#include "platform/busy_cursor.h"
#include "platform/message_list.h"
#include "platform/text_fit.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace vantaloop {

namespace {

// The buttons are children of parent, which owns and deletes them.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *widget = new QPushButton(caption, parent);
    widget->setObjectName(QLatin1String(name));
    // Neither a default nor a cancel button: Enter and Esc press none of them.
    widget->setAutoDefault(false);
    widget->setDefault(false);
    return widget;
}

} // namespace

// m_browser is built after the buttons, since members are initialised in declaration order; the
// frame and lists come later, from the subclass's createFrame.
ToolWindow::ToolWindow(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
                       DriveFolders *driveFolders, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , cmdOK(button(this, "cmdOK", QStringLiteral("OK")))
    , cmdClose(button(this, "cmdClose", QStringLiteral("Close")))
    , cmdApply(button(this, "cmdApply", QStringLiteral("Apply")))
    , m_browser(volumes, prompts, driveFolders, true)
{
    m_browser.files()->setPattern(QStringLiteral("*.*"));
    connect(cmdApply, &QPushButton::clicked, this, &ToolWindow::apply);
    // OK asks to close only after apply has returned, so any failure message comes first.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        apply();
        emit closeRequested();
    });
    connect(cmdClose, &QPushButton::clicked, this, &ToolWindow::closeRequested);
}

// Each tool's constructor calls this before anything reads fraTool or the lists. connectBrowser
// ties the drive and folder lists to the browser, whose folder and file models the views show.
void ToolWindow::createFrame(const char *frameName, const QString &caption, const char *drives,
                             const char *folders, const char *files)
{
    fraTool = captionedFrame(this, frameName, caption);

    drvTool = new DriveList(fraTool);
    drvTool->setObjectName(QLatin1String(drives));
    dirTool = new FolderListView(m_browser.folders(), fraTool);
    dirTool->setObjectName(QLatin1String(folders));
    filTool = new FileListView(m_browser.files(), fraTool);
    filTool->setObjectName(QLatin1String(files));
    chkRecursive = new QCheckBox(tr("Recursive"), fraTool);
    chkRecursive->setObjectName(QStringLiteral("chkRecursive"));
    connectBrowser(&m_browser, drvTool, dirTool);
}

QStringList ToolWindow::selectedFiles() const
{
    QStringList names;
    // Rows index the file model's names, so the names come in the order that selectedRows gives.
    for (int row : filTool->selectedRows())
        names.append(m_browser.files()->names().at(row));
    return names;
}

void ToolWindow::apply()
{
    // settleInputs comes first, so a pending Recursive question is answered, and a No unticks the
    // box, before runWalk reads it.
    settleInputs();
    platform::Failures failures;
    {
        // The busy pointer lasts to the end of this block, so it is gone before the failure
        // message waits on the user.
        const platform::BusyCursor busy;
        failures = runWalk();
        // The lists end on the start folder, showing its files as they now are.
        m_browser.folders()->refresh();
    }
    if (!failures.isEmpty())
        m_prompts->showMessage(
            tr("These could not be changed:\n%1").arg(platform::failureList(failures)), QString(),
            platform::MessageIcon::Exclamation);
}

void ToolWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Layout waits for the first show because the outer size comes from the parent, which is known
    // only once the window sits in it; later shows keep the layout.
    if (!m_laidOut) {
        m_laidOut = true;
        layOutControls();
        // Set once the window sits in its frame: moving it there rebuilds the chain.
        const QList<QWidget *> order = tabOrder();
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order.at(i - 1), order.at(i));
    }
}

void ToolWindow::layOutControls()
{
    plainFontInside({fraTool}, font());

    // Pixels become twips at the window's logical resolution, each axis on its own.
    const platform::Twips twips(logicalDpiX(), logicalDpiY());
    const platform::TextUnits units = twips.textUnits(font());
    tools::ToolLayoutInput in;
    in.width = twips.fromPixelsX(width());
    in.height = twips.fromPixelsY(height());
    // The row of buttons is placed from the window's outer size: in the frame's area,
    // the child window with its title bar and borders.
    const QSize outer = parentWidget() ? parentWidget()->size() : frameGeometry().size();
    in.outerWidth = twips.fromPixelsX(outer.width());
    in.outerHeight = twips.fromPixelsY(outer.height());
    in.th = units.th;
    in.tw = units.tw;
    // The drive list's height is its own size hint, which replaces the fixed height outright
    // rather than growing it.
    in.driveListHeight = twips.fromPixelsY(drvTool->sizeHint().height());
    // Fixed sizes grow where the window's font needs more for their texts.
    int buttonWidth = 0;
    for (const QPushButton *button : {cmdOK, cmdClose, cmdApply})
        buttonWidth = std::max(buttonWidth, fit::pushButtonWidth(button));
    in.button = {twips.grownX(in.button.width(), buttonWidth),
                 twips.grownY(in.button.height(), fit::boxHeight(cmdOK, cmdOK->text()))};
    // Every button in the frame, check boxes and option buttons alike, counts towards one common
    // row height.
    int checkHeight = 0;
    for (const QAbstractButton *button : fraTool->findChildren<QAbstractButton *>())
        checkHeight = std::max(checkHeight, fit::captionHeight(button));
    in.checkHeight = twips.grownY(in.checkHeight, checkHeight);
    in.recursiveWidth = twips.grownX(in.recursiveWidth, fit::checkWidth(chkRecursive));
    // The first line edit in the frame stands for all of them and is measured on a sample text.
    if (const auto *box = fraTool->findChild<QLineEdit *>())
        in.textBoxHeight = twips.grownY(in.textBoxHeight, fit::boxHeight(box, fit::boxSample()));
    placeControls(in, twips);
}

void ToolWindow::placeWindow(const tools::ToolWindowLayout &layout, const platform::Twips &twips)
{
    // Each rectangle is taken relative to its control's parent: the lists and Recursive to the
    // frame, the frame and buttons to the window.
    fraTool->setGeometry(twips.toPixels(layout.fraTool));
    drvTool->setGeometry(twips.toPixels(layout.drvTool));
    dirTool->setGeometry(twips.toPixels(layout.dirTool));
    filTool->setGeometry(twips.toPixels(layout.filTool));
    chkRecursive->setGeometry(twips.toPixels(layout.chkRecursive));
    cmdOK->setGeometry(twips.toPixels(layout.cmdOK));
    cmdClose->setGeometry(twips.toPixels(layout.cmdClose));
    cmdApply->setGeometry(twips.toPixels(layout.cmdApply));
}

} // namespace vantaloop

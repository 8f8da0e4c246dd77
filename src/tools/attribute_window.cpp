// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/attribute_window.h"

#include "browse/browse_widgets.h"
#include "platform/text_fit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace vantaloop {

AttributeWindow::AttributeWindow(const platform::VolumeSource *volumes,
                                 platform::UserPrompts *prompts, DriveFolders *driveFolders,
                                 QWidget *parent)
    : ToolWindow(volumes, prompts, driveFolders, parent)
{
    setObjectName(QStringLiteral("frmAttribute"));
    setWindowTitle(tr("Change Files Attribute"));
    createFrame("fraAttr", tr("Change File Attribute"), "drvAttr", "dirAttr", "filAttr");
    lblAttrExt = new QLabel(tr("For All Files with This Extension"), fraTool);
    lblAttrExt->setObjectName(QStringLiteral("lblAttrExt"));
    txtAttrFrom = new QLineEdit(m_inputs.extension(), fraTool);
    txtAttrFrom->setObjectName(QStringLiteral("txtAttrFrom"));
    lblAttrExt->setBuddy(txtAttrFrom);
    lblAttrSelect = new QLabel(tr("Files"), fraTool);
    lblAttrSelect->setObjectName(QStringLiteral("lblAttrSelect"));
    lblAttrSelect->setBuddy(filTool);
    optAttr = new QRadioButton(tr("Normal"), fraTool);
    optAttr->setObjectName(QStringLiteral("optAttr"));
    // Alone in its group, and unchecked by the boxes: not exclusive.
    optAttr->setAutoExclusive(false);
    // Captions follow the order of BoxValues, so index i ties each caption to its attribute value.
    static const char *const captions[] = {"Read Only", "Hidden", "System", "Archive"};
    for (int i = 0; i < tools::AttributeInputs::BoxCount; ++i) {
        auto *box = new QCheckBox(tr(captions[i]), fraTool);
        // All four boxes share one object name; the "index" property tells them apart.
        box->setObjectName(QStringLiteral("chkAttr"));
        box->setProperty("index", i);
        chkAttr[size_t(i)] = box;
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) {
            m_inputs.clickBox(i, checked);
            showInputs();
        });
    }
    // The file list starts filtered by the box's starting text.
    browser().files()->setPattern(tools::filterForExtension(m_inputs.extension()));

    setFocusProxy(txtAttrFrom);

    // The rules answer every change of a box, however it came (the mouse, Space, a
    // screen reader's toggle action, code), so what the boxes show is what Apply does.
    // Unselecting "Normal" by itself changes nothing: it is selected again.
    connect(optAttr, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            m_inputs.selectNormal();
        // showInputs runs even on unchecking, so an unchecked Normal is shown checked again while
        // the inputs still hold it.
        showInputs();
    });
    connect(chkRecursive, &QCheckBox::toggled, this, [this](bool checked) {
        m_inputs.clickRecursive(checked);
        showInputs();
    });
    // textEdited fires only on the user's edits, so the setText in showInputs does not feed back
    // into the rule.
    connect(txtAttrFrom, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_inputs.editExtension(text);
        showInputs();
    });
    connect(filTool->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Without this, emptying the selection after Recursive is checked would call
        // userSelectedFiles, which turns Recursive off again.
        if (m_quiet)
            return;
        m_inputs.userSelectedFiles();
        showInputs();
    });
    // Focus-out on the box is caught in eventFilter to update the file list's filter.
    txtAttrFrom->installEventFilter(this);
    showInputs();
}

void AttributeWindow::showInputs()
{
    // What the rules change sets off no rule in turn.
    const auto show = [](QAbstractButton *button, bool checked) {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    };
    show(optAttr, m_inputs.normal());
    for (int i = 0; i < tools::AttributeInputs::BoxCount; ++i)
        show(chkAttr[size_t(i)], m_inputs.boxChecked(i));
    show(chkRecursive, m_inputs.recursive());
    // Writing only on a difference leaves the cursor where the user is typing, since after an edit
    // the text already equals the inputs.
    if (txtAttrFrom->text() != m_inputs.extension()) {
        const QSignalBlocker quiet(txtAttrFrom);
        txtAttrFrom->setText(m_inputs.extension());
    }
    // Taking the flag resets it, so the selection is emptied once per request.
    if (m_inputs.takeClearSelection()) {
        // m_quiet brackets the clear so the selectionChanged handler skips this change.
        m_quiet = true;
        filTool->clearSelection();
        m_quiet = false;
    }
}

bool AttributeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the extension box makes its text the file list's filter.
    if (watched == txtAttrFrom && event->type() == QEvent::FocusOut)
        browser().files()->setPattern(tools::filterForExtension(txtAttrFrom->text()));
    // Every event still reaches ToolWindow's filter.
    return ToolWindow::eventFilter(watched, event);
}

platform::Failures AttributeWindow::runWalk()
{
    // Apply acts on the folder the browser shows now, the current inputs and the current
    // selection.
    return tools::applyAttributes(browser().folders()->path(), m_inputs, selectedFiles());
}

QList<QWidget *> AttributeWindow::tabOrder() const
{
    QList<QWidget *> order{txtAttrFrom, filTool, cmdOK,        cmdClose, cmdApply,
                           drvTool,     dirTool, chkRecursive, optAttr};
    for (QCheckBox *box : chkAttr)
        order.append(box);
    return order;
}

void AttributeWindow::placeControls(tools::ToolLayoutInput in, const platform::Twips &twips)
{
    const int column = twips.toPixelsX(tools::toolColumnWidth(in));
    // Each label is fitted to the column width in pixels, and its measured width goes back into
    // twips as input for the layout.
    in.leftLabel = twips.fromPixels(fit::labelWithin(lblAttrExt, column));
    in.rightLabel = twips.fromPixels(fit::labelWithin(lblAttrSelect, column));
    const tools::AttributeToolLayout l = tools::layoutAttributeTool(in);
    placeWindow(l.window, twips);
    lblAttrExt->setGeometry(twips.toPixels(l.lblAttrExt));
    lblAttrSelect->setGeometry(twips.toPixels(l.lblAttrSelect));
    txtAttrFrom->setGeometry(twips.toPixels(l.txtAttrFrom));
    optAttr->setGeometry(twips.toPixels(l.optAttr));
    // Box geometry is taken by index, in the same order as the captions.
    for (size_t i = 0; i < chkAttr.size(); ++i)
        chkAttr[i]->setGeometry(twips.toPixels(l.chkAttr[i]));
}

} // namespace vantaloop

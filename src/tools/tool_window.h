// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/folder_browser.h"
#include "platform/message_list.h"
#include "platform/twips.h"
#include "tools/tool_layout.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace vantaloop {

class DriveList;
class FileListView;
class FolderListView;

namespace platform {
class UserPrompts;
}

// The file tools' window: a titled frame with a drive, a folder and a file list and
// "Recursive", and below it "OK", "Close" and "Apply". Apply runs the tool's walk
// with the busy pointer, then shows the folder as it now is and names what failed;
// OK applies, then closes; Close closes. Laid out once, when first shown.
class ToolWindow : public QWidget {
    Q_OBJECT

public:
    ToolWindow(const platform::VolumeSource *volumes, platform::UserPrompts *prompts,
               DriveFolders *driveFolders, QWidget *parent = nullptr);

    FolderBrowser &browser() { return m_browser; }

signals:
    // OK or Close: the window is done with.
    void closeRequested();

protected:
    // Makes the frame and the shared controls; names are the tool's own.
    void createFrame(const char *frameName, const QString &caption, const char *drives,
                     const char *folders, const char *files);
    // Brings the inputs to what Apply is to act on before it starts (a question still
    // to be asked is asked).
    virtual void settleInputs() {}
    // The tool's walk; the failures come back.
    virtual platform::Failures runWalk() = 0;
    // Lays the tool out from what the window measured (in gives all but the labels).
    virtual void placeControls(tools::ToolLayoutInput in, const platform::Twips &twips) = 0;
    // Places what both tools have.
    void placeWindow(const tools::ToolWindowLayout &layout, const platform::Twips &twips);
    // The controls in the order Tab visits them.
    virtual QList<QWidget *> tabOrder() const = 0;
    // The names of the files selected in the file list, in list order.
    QStringList selectedFiles() const;
    void showEvent(QShowEvent *event) override;

    platform::UserPrompts *m_prompts;
    // The controls both tools have; each tool names them its own way ("fraExt",
    // "drvAttr", ...), so they stand here under "Tool".
    QGroupBox *fraTool = nullptr;
    DriveList *drvTool = nullptr;
    FolderListView *dirTool = nullptr;
    FileListView *filTool = nullptr;
    QCheckBox *chkRecursive = nullptr;
    QPushButton *cmdOK;
    QPushButton *cmdClose;
    QPushButton *cmdApply;

private:
    void apply();
    void layOutControls();

    FolderBrowser m_browser;
    bool m_laidOut = false;
};

} // namespace vantaloop

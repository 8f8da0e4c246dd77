// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/browse_widgets.h"

#include "browse/file_list_model.h"
#include "browse/folder_browser.h"
#include "browse/folder_list_model.h"

#include <QStyledItemDelegate>
#include <algorithm>

namespace vantaloop {

namespace {

// Indents each folder by its depth in the chain.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Fills the option as usual, then moves the left edge of its rectangle right by one letter W
    // of the item's font per level of depth. Depth 0 (the root) starts at the left edge, and depth
    // 3 starts three W widths in.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Chain rows carry their own row number as depth, and every subfolder carries the chain's
        // length. With a chain of three folders, the current folder is at depth 2 and its
        // subfolders at depth 3, one step further in.
        const int depth = index.data(FolderListModel::DepthRole).toInt();
        option->rect.adjust(depth * option->fontMetrics.horizontalAdvance(QLatin1Char('W')), 0, 0,
                            0);
    }
};

} // namespace

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    setAccessibleName(tr("Drive"));
    // The item data holds the drive's root, set in setDrives, so the signal carries the root and
    // not the shown text. activated fires only for a choice made by the user, not for
    // setCurrentIndex.
    connect(this, &QComboBox::activated, this,
            [this](int row) { emit driveChosen(itemData(row).toString()); });
}

void DriveList::setDrives(const QList<platform::Drive> &drives)
{
    // The entries are rebuilt whole each time. After clear there is no current entry until
    // showDrive picks one again.
    clear();
    for (const platform::Drive &drive : drives)
        addItem(QStringLiteral("%1  [%2]").arg(drive.root, drive.name), drive.root);
}

void DriveList::showPopup()
{
    // Emitted before the popup opens, so a listener can refill the entries (connectBrowser calls
    // setDrives here) and the popup shows the new ones.
    emit aboutToPopUp();
    QComboBox::showPopup();
}

void DriveList::showDrive(const QString &root)
{
    // A root that is not in the list leaves the current entry as it was.
    const int row = findData(root);
    if (row >= 0)
        setCurrentIndex(row);
}

FolderListView::FolderListView(FolderListModel *model, QWidget *parent)
    : QListView(parent)
{
    setModel(model);
    setItemDelegate(new IndentDelegate(this));
    setEditTriggers(NoEditTriggers);
    setUniformItemSizes(true);
    setAccessibleName(tr("Folders"));
    connect(this, &QListView::activated, this, [this](const QModelIndex &index) {
        emit folderActivated(index.data(FolderListModel::PathRole).toString());
    });
    // After every change of folder the current folder's own entry has the focus.
    connect(model, &FolderListModel::pathChanged, this,
            [this, model] { setCurrentIndex(model->index(model->currentRow())); });
}

void FolderListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The base class lays the list out first, so scrollTo works on the new size.
    scrollTo(currentIndex());
}

FileListView::FileListView(FileListModel *model, QWidget *parent)
    : QListView(parent)
{
    setModel(model);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setUniformItemSizes(true);
    setAccessibleName(tr("Files"));
}

QList<int> FileListView::selectedRows() const
{
    QList<int> rows;
    // selectedIndexes promises no order, so the rows are sorted ascending before they are
    // returned.
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void connectBrowser(FolderBrowser *browser, DriveList *drives, FolderListView *folders)
{
    const auto refreshDrives = [browser, drives] {
        drives->setDrives(browser->drives());
        drives->showDrive(browser->currentDrive());
    };
    // Run once now, so the drive list matches the browser before any signal arrives.
    refreshDrives();
    // The browser showed its first folder before this view existed, so the view missed that
    // pathChanged and the current folder's row is selected here by hand.
    folders->setCurrentIndex(folders->model()->index(browser->folders()->currentRow(), 0));
    QObject::connect(drives, &DriveList::driveChosen, browser, &FolderBrowser::chooseDrive);
    // Passing the browser as context ties this connection to the browser's lifetime, since the
    // lambda uses it.
    QObject::connect(drives, &DriveList::aboutToPopUp, browser, refreshDrives);
    // Goes through showDrive, not the activated signal, so a change made by the browser does not
    // fire driveChosen back to it.
    QObject::connect(browser, &FolderBrowser::currentDriveChanged, drives, &DriveList::showDrive);
    QObject::connect(folders, &FolderListView::folderActivated, browser,
                     &FolderBrowser::openFolder);
}

QGroupBox *captionedFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    QFont bold = frame->font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    frame->setFont(bold);
    return frame;
}

void plainFontInside(const QList<QGroupBox *> &frames, const QFont &windowFont)
{
    QFont plain = windowFont;
    plain.setBold(false);
    plain.setPointSizeF(windowFont.pointSizeF());
    for (QGroupBox *frame : frames) {
        // Only direct children get the font set explicitly. Widgets deeper down inherit it from
        // them, not from the frame.
        for (QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setFont(plain);
    }
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#include "browse/folder_list_model.h"

#include "platform/file_names.h"
#include "platform/folder_listing.h"
#include "platform/name_pattern.h"

#include <QDir>
#include <QFileInfo>

namespace vantaloop {

namespace {

// The name an entry shows: the root as its path, any other folder by its name.
QString shownName(const QString &path)
{
    // A root such as "/" has an empty file name, so the whole path is shown instead.
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// Walks up with cdUp and prepends each step, so the result reads root first: "/usr/share" gives
// "/", "/usr", "/usr/share".
QStringList chainOf(const QString &path)
{
    QStringList chain;
    QDir dir(path);
    for (;;) {
        chain.prepend(QDir::toNativeSeparators(dir.absolutePath()));
        // Stops at the root, or earlier when cdUp fails, so the chain may then begin below the
        // root.
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    // A root path ends with its separator.
    if (!chain.first().endsWith(QDir::separator()))
        chain.first() += QDir::separator();
    return chain;
}

} // namespace

FolderListModel::FolderListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int FolderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chain.size() + m_subfolders.size());
}

QVariant FolderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return platform::displayFileName(shownName(pathAt(row)));
    case Qt::ToolTipRole:
    case PathRole:
        return pathAt(row);
    case DepthRole:
        // Example: with a chain of three folders, the root is at depth 0 and the current folder at
        // depth 2. Every subfolder is at depth 3, one step deeper than the current folder.
        return row < m_chain.size() ? row : int(m_chain.size());
    default:
        return {};
    }
}

QString FolderListModel::pathAt(int row) const
{
    if (row < m_chain.size())
        return m_chain.at(row);
    // Rows after the chain index the subfolders. With a chain of three, row 4 is subfolder 1.
    return subfolderPath(row - int(m_chain.size()));
}

QString FolderListModel::subfolderPath(int i) const
{
    return platform::joinPath(m_path, m_subfolders.at(i));
}

bool FolderListModel::setPath(const QString &path)
{
    // A relative path resolves against the process's current folder. Cleaning it makes two
    // spellings of one folder give the same chain.
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
    platform::FolderListing listing = platform::listFolder(absolute);
    // On failure only lastError changes; the rows, path and listing shown stay as they were.
    if (!listing.ok) {
        m_lastError = listing.error;
        return false;
    }
    m_lastError.clear();
    const QStringList chain = chainOf(absolute);
    beginResetModel();
    m_chain = chain;
    // m_path is the chain's last entry, so a root keeps its trailing separator.
    m_path = chain.last();
    m_subfolders.clear();
    for (const platform::FolderEntry &folder : std::as_const(listing.folders)) {
        if (!folder.hidden)
            m_subfolders.append(folder.name);
    }
    m_listing = std::move(listing);
    endResetModel();
    // Emitted after endResetModel, so listeners (the file list, the view's current row) already
    // see the new rows and listing.
    emit pathChanged(m_path);
    return true;
}

} // namespace vantaloop

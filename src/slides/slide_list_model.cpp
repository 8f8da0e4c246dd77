// SPDX-License-Identifier: GPL-3.0-or-later
#include "slides/slide_list_model.h"

#include "platform/caseless.h"
#include "platform/file_names.h"

#include <algorithm>
#include <vector>

namespace vantaloop {

SlideListModel::SlideListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Every sort and search in the model goes through this one comparison, so m_paths stays ordered by
// it, and the upper_bound calls in addPaths depend on that order.
bool SlideListModel::lessThan(const QString &a, const QString &b)
{
    return platform::caselessLess(a, b);
}

int SlideListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children, so views never see the entries as a tree.
    return parent.isValid() ? 0 : count();
}

QVariant SlideListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an empty value rather than reaching past m_paths.
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        // The display, tooltip and accessible text all show the same name; the full path is only
        // reachable through path() and paths().
        return platform::displayFileName(m_paths.at(index.row()));
    default:
        return {};
    }
}

bool SlideListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range that runs past the end is refused whole: with 5 entries, row 3 and count 3 reach row
    // 5, so nothing is removed and false comes back.
    if (parent.isValid() || row < 0 || count < 1 || row + count > this->count())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_paths.remove(row, count);
    endRemoveRows();
    emit countChanged(this->count());
    return true;
}

int SlideListModel::addPaths(const QStringList &paths)
{
    // Room left decides how many are taken, from the front of the given list: with 32,760 entries
    // and 10 paths given, 7 are added. Returning at zero also keeps an empty list from reaching
    // added.first() below.
    const qsizetype taken = std::min<qsizetype>(MaxEntries - m_paths.size(), paths.size());
    if (taken <= 0)
        return 0;

    QStringList added = paths.first(taken);
    // A stable sort keeps equal new paths in the order they were given.
    std::stable_sort(added.begin(), added.end(), lessThan);

    // Equal entries: the ones already present come first (upper bound), so each
    // duplicate lands after its twins in the order of adding.
    const auto firstAt =
        std::upper_bound(m_paths.cbegin(), m_paths.cend(), added.first(), lessThan);
    const auto lastAt = std::upper_bound(m_paths.cbegin(), m_paths.cend(), added.last(), lessThan);
    // When the smallest and largest new paths share an upper bound, no existing entry lies between
    // them, so they form one block. Existing [a, c] with added [b, b] gives row 1 for both. Added
    // [b, d] gives 1 and 2, which takes the merge.
    if (firstAt == lastAt) {
        // One contiguous run: an ordinary insertion keeps views and selections exact.
        const int row = int(firstAt - m_paths.cbegin());
        beginInsertRows({}, row, row + int(taken) - 1);
        // Empty slots are inserted first, then the sorted paths are moved into them.
        m_paths.insert(row, taken, QString());
        std::move(added.begin(), added.end(), m_paths.begin() + row);
        endInsertRows();
    } else {
        // Interleaved: merge in one pass and move persistent indexes (the selection
        // among them) to their entries' new rows.
        emit layoutAboutToBeChanged();
        QStringList merged;
        merged.reserve(m_paths.size() + taken);
        std::vector<int> newRowOf(size_t(m_paths.size()));
        qsizetype oldRow = 0;
        // Old entries not greater than the new path go first, so equal old entries come before it.
        // newRowOf records where each old row lands. Old [a, c] with added [b, d] gives a at 0, b
        // at 1, c at 2, d at 3, so newRowOf is [0, 2].
        for (QString &path : added) {
            while (oldRow < m_paths.size() && !lessThan(path, m_paths.at(oldRow))) {
                newRowOf[size_t(oldRow)] = int(merged.size());
                merged.append(std::move(m_paths[oldRow++]));
            }
            merged.append(std::move(path));
        }
        // Old entries after the last new path keep their order at the end.
        for (; oldRow < m_paths.size(); ++oldRow) {
            newRowOf[size_t(oldRow)] = int(merged.size());
            merged.append(std::move(m_paths[oldRow]));
        }
        m_paths = std::move(merged);
        // Persistent indexes still carry old rows, so each is mapped through newRowOf, which
        // covers every old row.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(createIndex(newRowOf[size_t(index.row())], index.column()));
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }
    // Both branches end here, so views and listeners of countChanged hear of every addition.
    emit countChanged(count());
    return int(taken);
}

int SlideListModel::replaceAll(const QStringList &paths)
{
    // The first MaxEntries paths in the given order are kept before sorting: 40,000 given keeps
    // 32,767 and returns 7,233.
    const qsizetype taken = std::min<qsizetype>(MaxEntries, paths.size());
    // A reset drops persistent indexes, the shared selection among them.
    beginResetModel();
    m_paths = paths.first(taken);
    std::stable_sort(m_paths.begin(), m_paths.end(), lessThan);
    endResetModel();
    emit countChanged(count());
    return int(paths.size() - taken);
}

void SlideListModel::clear()
{
    // Like replaceAll with no paths: a reset, then a count of zero.
    beginResetModel();
    m_paths.clear();
    endResetModel();
    emit countChanged(0);
}

} // namespace vantaloop

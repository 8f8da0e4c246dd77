// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_controller.h"

#include "platform/busy_cursor.h"
#include "platform/file_names.h"
#include "platform/message_list.h"
#include "platform/user_prompts.h"
#include "player/playback_controller.h"
#include "slides/slide_list_model.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace vantaloop {

SetupController::SetupController(SlideListModel *list, QItemSelectionModel *selection,
                                 PlaybackController *playback, platform::UserPrompts *prompts,
                                 QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_selection(selection)
    , m_playback(playback)
    , m_prompts(prompts)
{
}

namespace {

// A line for each item, and the line before them: "1 of the items given does not exist",
// "3 of the items given are neither pictures nor folders".
QString itemsPassedOver(const QStringList &items, const QString &one, const QString &several)
{
    // Two missing items give the several text with %1 as 2, a line break, then the two display
    // names as a list.
    QStringList names;
    for (const QString &item : items)
        names.append(platform::displayFileName(item));
    return (items.size() == 1 ? one : several.arg(items.size())) + QLatin1Char('\n') +
           platform::messageList(names);
}

} // namespace

int SetupController::addFiles(const QStringList &paths, const platform::Failures &skippedFolders)
{
    const int added = m_list->addPaths(paths);
    // Sent even when nothing was added.
    emit listEdited();
    // The paths addPaths did not take, which the message puts down to the entry limit.
    const qsizetype leftOut = paths.size() - added;
    if (leftOut > 0)
        m_prompts->showMessage(tr("The slide list holds at most %1 entries: %2 of the files "
                                  "found were not added.")
                                   .arg(SlideListModel::MaxEntries)
                                   .arg(leftOut),
                               QString(), platform::MessageIcon::Exclamation);
    if (!skippedFolders.isEmpty())
        m_prompts->showMessage(tr("These folders could not be read and were skipped:\n%1")
                                   .arg(platform::failureList(skippedFolders)),
                               QString(), platform::MessageIcon::Exclamation);
    return added;
}

int SetupController::addGathered(const FileSource::Gathered &gathered)
{
    // Missing items come first, then those passed over, in one message with a blank line between
    // the parts.
    const int added = addFiles(gathered.paths, gathered.skipped);
    QStringList passedOver;
    if (!gathered.missing.isEmpty())
        passedOver.append(itemsPassedOver(
            gathered.missing, tr("1 of the items given does not exist and was passed over:"),
            tr("%1 of the items given do not exist and were passed over:")));
    if (!gathered.passedOver.isEmpty())
        passedOver.append(itemsPassedOver(
            gathered.passedOver,
            tr("1 of the items given is neither a picture nor a folder and was passed over:"),
            tr("%1 of the items given are neither pictures nor folders and were passed over:")));
    if (!passedOver.isEmpty())
        m_prompts->showMessage(passedOver.join(QStringLiteral("\n\n")), QString(),
                               platform::MessageIcon::Exclamation);
    // Sent only when some folder was recorded, after every message has been shown.
    if (!gathered.origins.isEmpty())
        emit foldersAdded(gathered.origins);
    return added;
}

int SetupController::addDropped(const QStringList &items)
{
    FileSource::Gathered gathered;
    {
        // The busy cursor lasts only through the gathering and is gone before any message shows.
        const platform::BusyCursor busy;
        gathered = FileSource::gatherItems(items);
    }
    return addGathered(gathered);
}

void SetupController::removeSelected()
{
    QList<int> rows;
    for (const QModelIndex &index : m_selection->selectedIndexes())
        rows.append(index.row());
    // Example: rows 2, 3, 4 and 7 become 7, 4, 3, 2; row 7 goes alone, then the run 4, 3, 2 goes
    // in one call from row 2, three rows long.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // From the last entry to the first, a run of neighbours at a time, so the rows
    // not yet visited keep their numbers.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] - 1)
            ++j;
        // rows[j - 1] is the run's lowest row, where its removal starts.
        m_list->removeRows(rows[j - 1], int(j - i));
        i = j;
    }
    // Playback hears of the removal once, after every run has gone.
    m_playback->entriesRemoved();
    emit listEdited();
}

void SetupController::clearList()
{
    // The show stops before the list empties and learns of the empty list after; no listEdited is
    // sent here.
    m_playback->stopPlay();
    m_list->clear();
    m_playback->listCleared();
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "setup/file_source.h"

#include <QObject>
#include <QStringList>

class QItemSelectionModel;

namespace vantaloop {

class PlaybackController;
class SlideListModel;

namespace platform {
class UserPrompts;
}

// The setup window's list commands: Add's bookkeeping, Remove and Clear. Works on the
// shared model and selection; the playback controller keeps its own state.
class SetupController : public QObject {
    Q_OBJECT

public:
    SetupController(SlideListModel *list, QItemSelectionModel *selection,
                    PlaybackController *playback, platform::UserPrompts *prompts,
                    QObject *parent = nullptr);

    // Puts gathered paths into the list and says the list was edited, also when
    // nothing was gathered. Past the list's limit the rest is left out with a message; folders
    // the gathering had to skip are named in another. Returns how many were added.
    int addFiles(const QStringList &paths, const platform::Failures &skippedFolders = {});
    // The same for what a gathering found, and where from (foldersAdded). Items passed
    // over are counted and named in one more: those that do not exist, then those that
    // are neither pictures nor folders.
    int addGathered(const FileSource::Gathered &gathered);
    // Files and folders dropped on a window, added as Add adds them, the busy pointer
    // shown while they are gathered: the pictures among them and every picture below
    // the folders.
    int addDropped(const QStringList &items);
    void removeSelected();
    void clearList();

signals:
    // The user added or removed entries (the document then counts as changed).
    void listEdited();
    // The folders that added entries came from, for watching.
    void foldersAdded(const QList<vantaloop::FileSource::Origin> &origins);

private:
    SlideListModel *m_list;
    QItemSelectionModel *m_selection;
    PlaybackController *m_playback;
    platform::UserPrompts *m_prompts;
};

} // namespace vantaloop

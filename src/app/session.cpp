// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"

#include "platform/busy_cursor.h"
#include "platform/help_display.h"

#include <algorithm>

namespace vantaloop {

Session::Session(const SessionServices &services, const QString &workFolder)
    : m_prompts(services.prompts)
    , m_help(services.help)
    , m_volumes(services.volumes ? services.volumes : &m_systemVolumes)
    , m_selection(&m_list)
    , m_playback(&m_list, &m_selection)
    , m_document(&m_list, m_prompts, workFolder)
    , m_setup(&m_list, &m_selection, &m_playback, m_prompts)
    , m_source(m_volumes, m_prompts, &m_driveFolders)
    , m_recorder(&m_list, &m_playback, m_prompts, workFolder)
    , m_screenAwake(services.screenSaver)
    , m_showSettings(services.settings, services.prompts)
    , m_caption(&m_playback, &m_list, &m_showSettings)
    , m_presenter(&m_playback, &m_list, &m_decoding)
    , m_remote(&m_list, &m_playback, &m_showSettings)
    , m_live(&m_list, &m_playback, m_prompts)
    , m_reducesMotion(services.reducesMotion)
{
    // The user's edits make the document a changed one; what counts as a change is the
    // document's to say, not the setup window's.
    QObject::connect(&m_setup, &SetupController::listEdited, &m_document,
                     [this] { m_document.setModified(true); });
    QObject::connect(&m_document, &DocumentController::listAboutToBeReplaced, &m_playback,
                     &PlaybackController::stopPlay);
    QObject::connect(&m_playback, &PlaybackController::playStateChanged, &m_document,
                     [this](PlayState state) {
                         m_screenAwake.follow(state);
                         m_pointer.follow(state);
                     });
    QObject::connect(&m_setup, &SetupController::foldersAdded, &m_live, &LiveFolders::cameFrom);
    // A picture that joins changes the list as Add does.
    QObject::connect(&m_live, &LiveFolders::entryJoined, &m_document,
                     [this] { m_document.setModified(true); });
    const auto followChoices = [this](const ShowChoices &choices) {
        m_playback.setShuffle(choices.shuffle);
        m_playback.setAtEnd(choices.atEnd);
        m_live.setOn(choices.watch);
        // The desktop's wish for less motion, asked whenever the choices change, and
        // only when there is a transition to turn off (never at a plain start).
        const bool still =
            choices.transition != TransitionStyle::None && m_reducesMotion && m_reducesMotion();
        m_playback.setTransition(still ? TransitionStyle::None : choices.transition,
                                 choices.transitionMs);
    };
    followChoices(m_showSettings.choices());
    QObject::connect(&m_showSettings, &ShowSettings::choicesChanged, &m_playback, followChoices);
}

void Session::end()
{
    m_help->closeHelp();
    m_recorder.stopRecording();
    m_screenAwake.release();
}

void Session::openHandedOver(const QStringList &paths, bool play)
{
    if (paths.isEmpty())
        return;
    // A slide list asks for itself when it is opened; pictures make a new list here.
    const bool pictures = std::any_of(paths.begin(), paths.end(), FileSource::isPictureOrFolder);
    if (pictures) {
        if (!m_document.mayReplaceList())
            return;
        m_playback.stopPlay();
        m_document.newDocument();
    }
    openFromCommandLine(paths, play);
}

void Session::openFromCommandLine(const QStringList &paths, bool play)
{
    if (paths.isEmpty())
        return;
    FileSource::Gathered gathered;
    {
        const platform::BusyCursor busy;
        gathered = paths.size() == 1 && FileSource::isPicture(paths.first())
                       ? FileSource::picturesBeside(paths.first())
                       : FileSource::gatherItems(paths);
    }
    // Nothing to show: the first item is opened as a slide list, which says what is wrong.
    if (gathered.passedOver.size() + gathered.missing.size() == paths.size()) {
        if (m_document.openFile(paths.first()) && play)
            m_playback.playFrom(0);
        return;
    }
    m_setup.addGathered(gathered);
    m_document.setModified(false);
    // The first picture named, where the list took it; otherwise the list's first.
    int row = m_list.rowCount() > 0 ? 0 : -1;
    for (const QString &path : paths) {
        if (const qsizetype at = m_list.paths().indexOf(path); at >= 0) {
            row = int(at);
            break;
        }
    }
    if (row >= 0 && play)
        m_playback.playFrom(row);
    else if (row >= 0)
        m_playback.showEntry(row);
}

} // namespace vantaloop

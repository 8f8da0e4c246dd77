// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"

#include "platform/help_display.h"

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
}

void Session::end()
{
    m_help->closeHelp();
    m_recorder.stopRecording();
    m_screenAwake.release();
}

} // namespace vantaloop

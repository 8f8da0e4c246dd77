// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browse/folder_browser.h"
#include "document/document_controller.h"
#include "imaging/picture_loader.h"
#include "platform/volumes.h"
#include "player/caption.h"
#include "player/playback_controller.h"
#include "player/pointer_hiding.h"
#include "player/presenter_model.h"
#include "player/recorder.h"
#include "player/screen_awake.h"
#include "player/show_settings.h"
#include "remote/remote_control.h"
#include "setup/file_source.h"
#include "setup/live_folders.h"
#include "setup/setup_controller.h"
#include "slides/slide_list_model.h"

#include <QItemSelectionModel>
#include <functional>

namespace vantaloop {

namespace platform {
class HelpDisplay;
class ScreenSaver;
class UserPrompts;
} // namespace platform

// What the program takes from outside. Left empty, the volumes are the system's; the
// widget layer makes the others (message boxes, the help window, the desktop's screen
// saver) where a test does not give its own.
struct SessionServices {
    platform::UserPrompts *prompts = nullptr;
    const platform::VolumeSource *volumes = nullptr;
    platform::HelpDisplay *help = nullptr;
    // Kept awake while a show plays.
    platform::ScreenSaver *screenSaver = nullptr;
    // Where the show's choices are kept between runs; none keeps nothing.
    QSettings *settings = nullptr;
    // Whether the desktop asks for less motion (then slides change without a
    // transition); none: it never does.
    std::function<bool()> reducesMotion{};
};

// One run of the program without its windows: the slide list and its selection, the
// controllers, each drive's folder and the decoding pool, one of each for the process,
// wired to each other. The main window binds its windows to a session; tests build the
// same session over fakes.
class Session {
public:
    // workFolder: where the untitled list is saved and the record dialog opens.
    Session(const SessionServices &services, const QString &workFolder);
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    SlideListModel &slideList() { return m_list; }
    QItemSelectionModel &selection() { return m_selection; }
    PlaybackController &playback() { return m_playback; }
    DocumentController &document() { return m_document; }
    SetupController &setup() { return m_setup; }
    FileSource &fileSource() { return m_source; }
    Recorder &recorder() { return m_recorder; }
    DriveFolders &driveFolders() { return m_driveFolders; }
    // The one pool the image window's and the welcome screen's viewers share.
    DecodingPool &decoding() { return m_decoding; }
    ScreenAwake &screenAwake() { return m_screenAwake; }
    PointerHiding &pointerHiding() { return m_pointer; }
    // The show's choices: the play order, the end of the list, the captions.
    ShowSettings &showSettings() { return m_showSettings; }
    // The caption over the slide on screen, while captions are on.
    SlideCaption &caption() { return m_caption; }
    // What the presenter view shows: the slide on screen, the next, the times.
    PresenterModel &presenter() { return m_presenter; }
    // What a remote control sees of the show and asks of it.
    RemoteControl &remote() { return m_remote; }
    // The list's folders, watched while the choice is on.
    LiveFolders &liveFolders() { return m_live; }

    platform::UserPrompts *prompts() const { return m_prompts; }
    const platform::VolumeSource *volumes() const { return m_volumes; }
    platform::HelpDisplay *help() const { return m_help; }

    // What the command line names, once start-up has run: pictures and folders make a
    // new untitled list (one picture alone brings the pictures of its folder) and its
    // first named picture, or its first entry, is shown; the list counts as unchanged.
    // When nothing named is a picture or a folder, the first is opened as a slide list.
    // With play, the show plays from that slide (a list's first) at once.
    void openFromCommandLine(const QStringList &paths, bool play = false);
    // The same, for paths a later start of the program handed over: a show ends, and
    // the save question comes first, as Open asks it.
    void openHandedOver(const QStringList &paths, bool play);

    // The program ends: the help closes, record mode ends and the screen may sleep.
    void end();

private:
    platform::UserPrompts *m_prompts;
    platform::HelpDisplay *m_help;
    platform::SystemVolumes m_systemVolumes;
    const platform::VolumeSource *m_volumes;
    DecodingPool m_decoding;
    SlideListModel m_list;
    QItemSelectionModel m_selection;
    PlaybackController m_playback;
    DocumentController m_document;
    SetupController m_setup;
    DriveFolders m_driveFolders;
    FileSource m_source;
    Recorder m_recorder;
    ScreenAwake m_screenAwake;
    PointerHiding m_pointer;
    ShowSettings m_showSettings;
    SlideCaption m_caption;
    PresenterModel m_presenter;
    RemoteControl m_remote;
    LiveFolders m_live;
    std::function<bool()> m_reducesMotion;
};

} // namespace vantaloop

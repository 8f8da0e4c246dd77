// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/recorder.h"

#include "platform/file_probe.h"
#include "platform/user_prompts.h"
#include "player/playback_controller.h"
#include "slides/list_file.h"
#include "slides/slide_list_model.h"

#include <QDir>

namespace vantaloop {

Recorder::Recorder(SlideListModel *list, PlaybackController *playback,
                   platform::UserPrompts *prompts, const QString &dialogFolder, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_playback(playback)
    , m_prompts(prompts)
    , m_dialogFolder(dialogFolder)
{
}

void Recorder::startRecording()
{
    // The process's current folder becomes the dialog folder before the prompt, so a relative path
    // the prompt returns is opened against that folder.
    QDir::setCurrent(m_dialogFolder);
    const QString path = m_prompts->chooseFile(platform::FileChoice::RecordList, m_dialogFolder);
    if (path.isEmpty())
        return;
    auto file = std::make_unique<QFile>(path);
    // WriteOnly with Append makes an existing list file grow at its end instead of being emptied.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_prompts->showMessage(
            tr("Slides cannot be recorded into \"%1\".\n%2").arg(path, file->errorString()),
            QString(), platform::MessageIcon::Exclamation);
        return;
    }
    // A file left by an earlier start gets no more lines: it is closed now.
    const bool wasRecording = recording();
    // Moving the new file in destroys the previous QFile, which closes it. recordingChanged fires
    // only when record mode goes from off to on, not when one file replaces another.
    m_file = std::move(file);
    if (!wasRecording)
        emit recordingChanged(true);
}

void Recorder::stopRecording()
{
    if (!recording())
        return;
    // Resetting the pointer closes the file. The check above keeps a second stop from emitting
    // recordingChanged(false) again.
    m_file.reset();
    emit recordingChanged(false);
}

void Recorder::recordCurrentSlide()
{
    const int index = m_playback->currentIndex();
    // Nothing is written outside record mode, when no slide is current (index -1), or when the
    // index is past the list's end.
    if (!recording() || index < 0 || index >= m_list->count())
        return;
    const QString path = m_list->path(index);
    // Paths that are not ordinary files are skipped without a message.
    if (!platform::isOrdinaryFile(path))
        return;
    const QByteArray line = listfile::encodeLine(path);
    // An empty encoding means the path has no list-file form. The user is told, and record mode
    // stays on.
    if (line.isEmpty()) {
        m_prompts->showMessage(tr("\"%1\" cannot be stored in a list file.").arg(path), QString(),
                               platform::MessageIcon::Exclamation);
        return;
    }
    // A short write or a failed flush counts as a failure. The name and error text are read before
    // stopRecording destroys the file, and the message is shown afterwards.
    if (m_file->write(line) != line.size() || !m_file->flush()) {
        const QString file = m_file->fileName();
        const QString reason = m_file->errorString();
        stopRecording();
        m_prompts->showMessage(tr("The slide could not be recorded into \"%1\"; recording has "
                                  "stopped.\n%2")
                                   .arg(file, reason),
                               QString(), platform::MessageIcon::Exclamation);
    }
}

} // namespace vantaloop

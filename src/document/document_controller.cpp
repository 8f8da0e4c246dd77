// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/document_controller.h"

#include "platform/busy_cursor.h"
#include "platform/message_list.h"
#include "platform/user_prompts.h"
#include "slides/list_file.h"
#include "slides/slide_list_model.h"

#include <QDir>
#include <QFileInfo>

namespace vantaloop {

namespace {
const QString exitTitle = QStringLiteral("File Exit");
} // namespace

// Starts on the untitled list in the work folder, not modified.
DocumentController::DocumentController(SlideListModel *list, platform::UserPrompts *prompts,
                                       const QString &workFolder, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_prompts(prompts)
    , m_workFolder(workFolder)
    , m_currentFile(untitledPath(workFolder))
{
}

QString DocumentController::untitledPath(const QString &workFolder)
{
    QString folder = QDir::toNativeSeparators(workFolder);
    // Adds a separator only when one is missing, so "docs" and "docs/" give the same path.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // The program's own name for an untitled list, so spelt.
    return folder + QStringLiteral("Untitle.vvv");
}

void DocumentController::setModified(bool modified)
{
    // Emits only on a real change, so listeners are not told the same state twice.
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

QString DocumentController::caption() const
{
    // The caption is the current file's full path followed by the program's title.
    return m_currentFile + QStringLiteral(" - Play Image Files ") + m_versionText;
}

void DocumentController::updateCaption()
{
    emit captionChanged(caption());
}

void DocumentController::newDocument()
{
    m_currentFile = untitledPath(m_workFolder);
    updateCaption();
    emit setupWindowRequested();
    m_list->clear();
    emit floatingToolbarRequested();
}

bool DocumentController::mayReplaceShortened(const QString &path)
{
    // Only the file that was opened with entries left out needs this question; any other target is
    // written without asking.
    if (m_shortenedFile.isEmpty())
        return true;
    const QString target = QFileInfo(path).canonicalFilePath();
    // Canonical paths let two spellings of one file compare equal. A target that does not exist
    // yet has an empty canonical path, so it cannot be the shortened file.
    if (target.isEmpty() || target != QFileInfo(m_shortenedFile).canonicalFilePath())
        return true;
    // Example: a file holding five entries more than MaxEntries is opened with five left out.
    // Saving back to it asks whether to drop those five, and the default answer is No.
    return m_prompts->askYesNo(
        tr("\"%1\" holds %2 entries more than the slide list could open. Saving replaces it "
           "with the %3 entries shown, and the other %2 are lost.\nDo you want to save it "
           "anyway?")
            .arg(path)
            .arg(m_shortenedBy)
            .arg(m_list->rowCount()),
        QString(), {platform::MessageIcon::Exclamation, platform::DefaultAnswer::No});
}

bool DocumentController::writeList(const QString &path)
{
    const QStringList paths = m_list->paths();
    // Asked before anything is written: the user decides what is lost, never the save.
    const QStringList unstorable = listfile::unstorableEntries(paths);
    if (!unstorable.isEmpty() &&
        !m_prompts->askYesNo(tr("These paths cannot be stored in a list file:\n%1\nDo you want "
                                "to save the list to \"%2\" without them?")
                                 .arg(platform::messageList(unstorable), path),
                             QString(),
                             {platform::MessageIcon::Exclamation, platform::DefaultAnswer::No}))
        return false;
    if (!mayReplaceShortened(path))
        return false;
    // result.unstorable lists the entries the write left out.
    const listfile::WriteResult result = listfile::write(path, paths);
    if (!result.ok) {
        m_prompts->showMessage(
            tr("The slide list could not be saved to \"%1\".\n%2").arg(path, result.error),
            QString(), platform::MessageIcon::Critical);
        return false;
    }
    // After any successful write the mark is cleared, so this question is not asked again until
    // another shortened load.
    m_shortenedFile.clear();
    // Saved without the entries the user agreed to leave out: it stays marked as changed.
    if (result.unstorable.isEmpty())
        setModified(false);
    return true;
}

bool DocumentController::saveDocument()
{
    // The work folder (the documents folder) is made when a list is first saved there.
    if (m_currentFile == untitledPath(m_workFolder))
        QDir().mkpath(m_workFolder);
    // A failed save returns false, which stops savePrompt's callers from going on.
    return writeList(m_currentFile);
}

void DocumentController::saveDocumentAs()
{
    // An empty path means the user cancelled the dialog.
    const QString path = m_prompts->chooseFile(platform::FileChoice::SaveList, QString());
    if (path.isEmpty())
        return;
    {
        // The inner block ends the busy cursor as soon as the write is done.
        const platform::BusyCursor busy;
        if (!writeList(path))
            return; // the earlier name, caption and recent entries stay
    }
    // The list takes the new name only after a successful write.
    m_currentFile = path;
    addRecentFile(path);
    updateCaption();
}

bool DocumentController::loadDocument(const QString &path)
{
    const listfile::ReadResult read = listfile::read(path);
    // notAList picks the wording: the file is not a slide list, or it could not be opened at all.
    if (!read.opened) {
        const QString text = read.notAList
                                 ? tr("\"%1\" is not a slide list, and was not opened.\n%2")
                                 : tr("The slide list \"%1\" cannot be opened.\n%2");
        m_prompts->showMessage(text.arg(path, read.error), QString(),
                               platform::MessageIcon::Exclamation);
        return false;
    }
    // replaceAll returns how many entries did not fit (0 when all did). The file and that count
    // are kept for mayReplaceShortened.
    const int leftOut = m_list->replaceAll(read.entries);
    m_shortenedFile = leftOut > 0 ? path : QString();
    m_shortenedBy = leftOut;
    // A list read only partly still opens: the entries read so far replace the list, and the user
    // is told.
    if (!read.error.isEmpty())
        m_prompts->showMessage(
            tr("The slide list \"%1\" could not be read to its end.\n%2").arg(path, read.error),
            QString(), platform::MessageIcon::Exclamation);
    if (leftOut > 0)
        m_prompts->showMessage(tr("The slide list holds at most %1 entries: the last %2 entries "
                                  "of \"%3\" were not opened.")
                                   .arg(SlideListModel::MaxEntries)
                                   .arg(leftOut)
                                   .arg(path),
                               QString(), platform::MessageIcon::Exclamation);
    return true;
}

void DocumentController::openDocument()
{
    // Stops only when the user chose to save and the save failed; declining to save goes on.
    if (!savePrompt())
        return;
    const QString path = m_prompts->chooseFile(platform::FileChoice::OpenList, QString());
    if (!path.isEmpty())
        openPath(path);
}

bool DocumentController::openFile(const QString &path)
{
    // savePrompt runs first, so a failed save stops before anything is read.
    return savePrompt() && openPath(path);
}

bool DocumentController::openPath(const QString &path)
{
    {
        const platform::BusyCursor busy;
        // Emitted before the load, and so even when the load then fails.
        emit listAboutToBeReplaced();
        if (!loadDocument(path))
            return false; // the list, its name and the caption stay as they were
        m_currentFile = path;
        addRecentFile(path);
        updateCaption();
        emit setupWindowRequested();
    }
    // Emitted after the block, once the busy cursor is gone.
    emit floatingToolbarRequested();
    return true;
}

void DocumentController::openRecentFile(int index)
{
    // index counts from 1: index 1 is the first entry of m_recent. Anything out of range does
    // nothing.
    if (index < 1 || index > m_recent.size())
        return;
    // Asked as Open asks, so a changed list is not replaced unsaved.
    if (!savePrompt())
        return;
    // The path comes from the recent files, so that list is left unchanged here.
    const QString path = m_recent.at(index - 1);
    const platform::BusyCursor busy;
    if (!loadDocument(path))
        return;
    m_currentFile = path;
    updateCaption();
    emit setupWindowRequested();
}

void DocumentController::addRecentFile(const QString &path)
{
    // The check for duplicates ignores case, so "A.vvv" and "a.vvv" count as one. New paths go to
    // the end, and this method never removes one.
    for (const QString &recent : std::as_const(m_recent)) {
        if (recent.compare(path, Qt::CaseInsensitive) == 0)
            return;
    }
    m_recent.append(path);
    emit recentFilesChanged(m_recent);
}

bool DocumentController::savePrompt()
{
    if (!m_modified)
        return true;
    // Answering No means the changes are dropped: true is returned without saving. Only a failed
    // save stops the caller.
    if (!m_prompts->askYesNo(tr("Do you want to save changes?"), exitTitle,
                             {platform::MessageIcon::Critical, platform::DefaultAnswer::No}))
        return true;
    return saveDocument();
}

bool DocumentController::exitProgram()
{
    // The program exits only if savePrompt lets it go on and the user then confirms, with Yes as
    // the default answer.
    if (!savePrompt())
        return false;
    return m_prompts->askYesNo(tr("Do you really want to exit?"), exitTitle,
                               {platform::MessageIcon::Critical, platform::DefaultAnswer::Yes});
}

} // namespace vantaloop

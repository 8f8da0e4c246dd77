// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "slides/list_file.h"
#include "support/fake_services.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

using namespace vantaloop;

namespace {

const QString saveQuestion = QStringLiteral("Do you want to save changes?");
const QString exitQuestion = QStringLiteral("Do you really want to exit?");

struct Document {
    QTemporaryDir dir;
    testing::FakeServices fakes;
    Session session;
    testing::ScriptedPrompts &prompts = fakes.prompts;
    SlideListModel &list = session.slideList();
    PlaybackController &playback = session.playback();
    DocumentController &document = session.document();

    explicit Document(const QString &workFolder = {})
        : session(fakes.services(), workFolder.isEmpty() ? dir.path() : workFolder)
    {
        document.setVersionText(QStringLiteral("Version 1.0"));
    }
};

QString writeList(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    return testing::writeFile(dir, QLatin1String(name), bytes);
}

} // namespace

class DocumentControllerTest : public QObject {
    Q_OBJECT

private slots:
    void captionIsFileThenTitleThenVersion()
    {
        Document d;
        QCOMPARE(d.document.currentFile(),
                 QDir::toNativeSeparators(d.dir.filePath(QStringLiteral("Untitle.vvv"))));
        QCOMPARE(d.document.caption(),
                 d.document.currentFile() + QStringLiteral(" - Play Image Files Version 1.0"));
    }

    void untitledNameAtARootHasOneSeparator()
    {
        QCOMPARE(DocumentController::untitledPath(QStringLiteral("/")),
                 QDir::toNativeSeparators(QStringLiteral("/Untitle.vvv")));
    }

    void exitQuestions_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unchanged, yes")
            << false << QList<bool>{true} << QStringList{exitQuestion} << true << false;
        QTest::newRow("unchanged, no")
            << false << QList<bool>{false} << QStringList{exitQuestion} << false << false;
        QTest::newRow("changed, don't save, exit")
            << true << QList<bool>{false, true} << QStringList{saveQuestion, exitQuestion} << true
            << false;
        QTest::newRow("changed, save, exit")
            << true << QList<bool>{true, true} << QStringList{saveQuestion, exitQuestion} << true
            << true;
        QTest::newRow("changed, save, stay")
            << true << QList<bool>{true, false} << QStringList{saveQuestion, exitQuestion} << false
            << true;
    }
    void exitQuestions()
    {
        QFETCH(bool, modified);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, ends);
        QFETCH(bool, saved);
        Document d;
        d.list.addPaths({"/p/b.jpg", "/p/a.jpg"});
        d.document.setModified(modified);
        d.prompts.answers = answers;

        QCOMPARE(d.document.exitProgram(), ends);
        QCOMPARE(d.prompts.questions, asked);
        QCOMPARE(QFile::exists(d.document.currentFile()), saved);
        if (saved) {
            QFile file(d.document.currentFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("/p/a.jpg\r\n/p/b.jpg\r\n"));
            QVERIFY(!d.document.modified());
        }
    }

    // Saving in the save question fails: the exit is called off so the list survives.
    void failedSaveCancelsTheExit()
    {
        QTemporaryDir parent;
        // A file stands where the work folder would be made.
        testing::writeFile(parent, QStringLiteral("no"), "a file");
        Document d(parent.filePath(QStringLiteral("no/such/folder")));
        d.list.addPaths({"/p/a.jpg"});
        d.document.setModified(true);
        d.prompts.answers = {true, true};
        QVERIFY(!d.document.exitProgram());
        QCOMPARE(d.prompts.questions, QStringList{saveQuestion});
        QCOMPARE(d.prompts.messages.size(), 1);
        QVERIFY(d.prompts.messages.first().contains(d.document.currentFile()));
        QVERIFY(d.document.modified());
    }

    void newDocumentEmptiesTheListAndKeepsModified()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        d.document.setModified(true);
        QSignalSpy captions(&d.document, &DocumentController::captionChanged);
        QSignalSpy setupShown(&d.document, &DocumentController::setupWindowRequested);
        QSignalSpy toolbarShown(&d.document, &DocumentController::floatingToolbarRequested);
        d.document.newDocument();
        QCOMPARE(d.list.count(), 0);
        QVERIFY(d.document.modified());
        QCOMPARE(captions.size(), 1);
        QCOMPARE(setupShown.size(), 1);
        QCOMPARE(toolbarShown.size(), 1);

        // Exit then asks to save, and Yes writes the empty list to the untitled file.
        d.prompts.answers = {true, true};
        QVERIFY(d.document.exitProgram());
        QCOMPARE(QFileInfo(d.document.currentFile()).size(), 0);
    }

    // Open asks to save a changed list first; a failed save calls the Open off.
    void openSaveQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("workFolderWritable");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("savedBefore");
        QTest::newRow("yes saves, then opens") << true << true << true << true;
        QTest::newRow("no opens, list stays marked changed") << false << true << true << false;
        QTest::newRow("yes, save fails: no open") << true << false << false << false;
    }
    void openSaveQuestion()
    {
        QFETCH(bool, answer);
        QFETCH(bool, workFolderWritable);
        QFETCH(bool, opened);
        QFETCH(bool, savedBefore);
        QTemporaryDir other;
        // Not writable: a file stands where the work folder would be made.
        testing::writeFile(other, QStringLiteral("missing"), "a file");
        Document d(workFolderWritable ? QString() : other.filePath("missing/folder"));
        const QString listPath = writeList(other, "show.vvv", "/p/z.jpg\r\n/p/y.jpg\r\n");
        d.list.addPaths({"/p/a.jpg"});
        d.document.setModified(true);
        d.prompts.answers = {answer};
        d.prompts.files = {listPath};

        d.document.openDocument();

        QCOMPARE(d.prompts.questions, QStringList{saveQuestion});
        QCOMPARE(QFile::exists(DocumentController::untitledPath(d.dir.path())), savedBefore);
        QCOMPARE(d.document.currentFile() == listPath, opened);
        QCOMPARE(d.list.paths(),
                 opened ? (QStringList{"/p/y.jpg", "/p/z.jpg"}) : QStringList{"/p/a.jpg"});
        QCOMPARE(d.document.modified(), !savedBefore);
        QCOMPARE(d.document.recentFiles(), opened ? QStringList{listPath} : QStringList());
    }

    // Open says that the list is about to be replaced before it is, and the session ends
    // the show then: also when the file turns out to be unreadable.
    void openEndsTheShowBeforeReplacingTheList_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("a list") << true;
        QTest::newRow("a missing file") << false;
    }
    void openEndsTheShowBeforeReplacingTheList()
    {
        QFETCH(bool, readable);
        Document d;
        d.list.addPaths({testing::writePicture(d.dir, "a.bmp", QSize(2, 2))});
        d.playback.playForward();
        const QStringList before = d.list.paths();
        QStringList listWhenSaid;
        QObject::connect(&d.document, &DocumentController::listAboutToBeReplaced, &d.document,
                         [&] { listWhenSaid = d.list.paths(); });
        d.prompts.files = {readable ? writeList(d.dir, "list.vvv", "/x/b.jpg\r\n")
                                    : d.dir.filePath(QStringLiteral("missing.vvv"))};
        d.document.openDocument();
        QCOMPARE(listWhenSaid, before);
        QCOMPARE(d.playback.playState(), PlayState::Stopped);
        QCOMPARE(d.list.paths(), readable ? QStringList{"/x/b.jpg"} : before);
    }

    void openReplacesSortsAndStopsTheShow()
    {
        Document d;
        const QStringList pictures{testing::writePicture(d.dir, "b.bmp", QSize(2, 2)),
                                   testing::writePicture(d.dir, "a.bmp", QSize(2, 2))};
        d.list.addPaths(pictures);
        d.playback.playForward();
        const QString listPath = writeList(d.dir, "list.vvv", "/x/C.jpg\r\n/x/a.jpg\n/x/b.jpg");
        d.prompts.files = {listPath};
        QSignalSpy captions(&d.document, &DocumentController::captionChanged);
        QSignalSpy toolbar(&d.document, &DocumentController::floatingToolbarRequested);
        d.document.openDocument();
        QCOMPARE(d.list.paths(), (QStringList{"/x/a.jpg", "/x/b.jpg", "/x/C.jpg"}));
        QCOMPARE(d.playback.playState(), PlayState::Stopped);
        QCOMPARE(captions.size(), 1);
        QCOMPARE(captions.first().first().toString(),
                 listPath + QStringLiteral(" - Play Image Files Version 1.0"));
        QCOMPARE(toolbar.size(), 1);
        QCOMPARE(d.prompts.fileDialogs,
                 QList<platform::FileChoice>{platform::FileChoice::OpenList});
    }

    void openCancelledChangesNothing()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        const QString before = d.document.currentFile();
        d.document.openDocument();
        QCOMPARE(d.list.paths(), QStringList{"/p/a.jpg"});
        QCOMPARE(d.document.currentFile(), before);
        QVERIFY(d.prompts.messages.isEmpty());
    }

    // A list that cannot be read is reported; the shown list keeps its own name, so a
    // later Save cannot write it over the file that failed.
    void unreadableListKeepsTheShownOne()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        const QString before = d.document.currentFile();
        const QString gone = d.dir.filePath(QStringLiteral("gone.vvv"));
        d.prompts.files = {gone};
        d.document.openDocument();
        QCOMPARE(d.list.paths(), QStringList{"/p/a.jpg"});
        QCOMPARE(d.document.currentFile(), before);
        QVERIFY(d.document.recentFiles().isEmpty());
        QCOMPARE(d.prompts.messages.size(), 1);
        QVERIFY(d.prompts.messages.first().contains(gone));
    }

    // A picture given as a list (on the command line, or through "All Files") is
    // refused with its name: the shown list, its name and caption stay, and a Save
    // afterwards writes the untitled list, never the picture.
    void aPictureIsNotOpenedAsAList()
    {
        Document d;
        d.document.newDocument();
        d.list.addPaths({"/p/a.jpg"});
        d.document.setModified(true);
        const QString untitled = d.document.currentFile();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString photo =
            testing::writeImage(d.dir, QStringLiteral("photo.jpg"), image, "JPEG");
        QFile original(photo);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QSignalSpy captions(&d.document, &DocumentController::captionChanged);

        d.document.openFile(photo);

        QCOMPARE(d.document.currentFile(), untitled);
        QCOMPARE(d.list.paths(), QStringList{"/p/a.jpg"});
        QVERIFY(d.document.recentFiles().isEmpty());
        QVERIFY(captions.isEmpty());
        QCOMPARE(d.prompts.messages.size(), 1);
        QVERIFY(d.prompts.messages.first().contains(photo));
        QVERIFY(d.prompts.messages.first().contains(QStringLiteral("not a slide list")));
        QVERIFY(d.document.saveDocument());
        QVERIFY(original.seek(0));
        QCOMPARE(original.readAll(), bytes);
    }

    // A pipe or a device given as a list is refused at once with its name and why,
    // never read (a pipe froze the program for ever, /dev/zero grew it to 14 GB): the
    // shown list, its name and caption stay.
    void aPipeOrADeviceIsNotOpenedAsAList_data()
    {
        QTest::addColumn<QString>("name"); // in the test's folder, or a full path
        QTest::newRow("pipe") << QStringLiteral("pipe.vvv");
        QTest::newRow("device") << QStringLiteral("/dev/zero");
    }
    void aPipeOrADeviceIsNotOpenedAsAList()
    {
        QFETCH(QString, name);
        Document d;
        d.document.newDocument();
        d.list.addPaths({"/p/a.jpg"});
        const QString untitled = d.document.currentFile();
        const QString path = name.startsWith(u'/') ? name : d.dir.filePath(name);
        if (!name.startsWith(u'/'))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QSignalSpy captions(&d.document, &DocumentController::captionChanged);

        QVERIFY(!d.document.openFile(path));

        QCOMPARE(d.document.currentFile(), untitled);
        QCOMPARE(d.list.paths(), QStringList{"/p/a.jpg"});
        QVERIFY(d.document.recentFiles().isEmpty());
        QVERIFY(captions.isEmpty());
        QCOMPARE(d.prompts.messages.size(), 1);
        QVERIFY(d.prompts.messages.first().contains(path));
        QVERIFY2(d.prompts.messages.first().contains(QStringLiteral("no ordinary file")),
                 qPrintable(d.prompts.messages.first()));
    }

    // A list file longer than the list opens shortened; a Save over it asks first, and
    // No keeps the file whole.
    void savingOverAShortenedListAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void savingOverAShortenedListAsks()
    {
        QFETCH(bool, answer);
        Document d;
        QByteArray text;
        const int total = SlideListModel::MaxEntries + 3;
        for (int i = 0; i < total; ++i)
            text += QStringLiteral("/p/%1.jpg\r\n").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
        const QString path = writeList(d.dir, "long.vvv", text);
        d.prompts.files = {path};
        d.document.openDocument();
        QCOMPARE(d.list.count(), SlideListModel::MaxEntries);
        d.prompts.answers = {answer};

        QCOMPARE(d.document.saveDocument(), answer);

        QCOMPARE(d.prompts.questions.size(), 1);
        QVERIFY(d.prompts.questions.first().contains(QStringLiteral(" 3 ")));
        QCOMPARE(listfile::read(path).entries.size(), answer ? SlideListModel::MaxEntries : total);
        // Once the user has agreed, the file holds the list: no question again.
        if (answer) {
            QVERIFY(d.document.saveDocument());
            QCOMPARE(d.prompts.questions.size(), 1);
        }
    }

    // A list named on the command line opens as Open opens one, without the dialog;
    // one that cannot be read is reported and the untitled list stays.
    void openFileByName_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("a list") << true;
        QTest::newRow("a missing file") << false;
    }
    void openFileByName()
    {
        QFETCH(bool, readable);
        Document d;
        d.document.newDocument();
        const QString untitled = d.document.currentFile();
        const QString listPath = readable ? writeList(d.dir, "show.vvv", "/p/b.jpg\r\n/p/a.jpg\r\n")
                                          : d.dir.filePath(QStringLiteral("gone.vvv"));
        QSignalSpy toolbar(&d.document, &DocumentController::floatingToolbarRequested);

        d.document.openFile(listPath);

        QVERIFY(d.prompts.fileDialogs.isEmpty());
        QCOMPARE(d.document.currentFile(), readable ? listPath : untitled);
        QCOMPARE(d.list.paths(), readable ? (QStringList{"/p/a.jpg", "/p/b.jpg"}) : QStringList());
        QCOMPARE(d.document.recentFiles(), readable ? QStringList{listPath} : QStringList());
        QCOMPARE(d.prompts.messages.size(), readable ? 0 : 1);
        QCOMPARE(toolbar.size(), readable ? 1 : 0);
    }

    void emptyFileEmptiesTheList()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        d.prompts.files = {writeList(d.dir, "empty.vvv", "")};
        d.document.openDocument();
        QCOMPARE(d.list.count(), 0);
    }

    void saveAsNamesTheDocument()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        d.document.setModified(true);
        const QString path = d.dir.filePath(QStringLiteral("mine.vvv"));
        d.prompts.files = {path, path.toUpper()};
        QSignalSpy captions(&d.document, &DocumentController::captionChanged);
        d.document.saveDocumentAs();
        QCOMPARE(d.document.currentFile(), path);
        QVERIFY(!d.document.modified());
        QCOMPARE(captions.size(), 1);
        QCOMPARE(d.document.recentFiles(), QStringList{path});
        // Saving as the same file again, even in other letters, adds no entry.
        d.document.saveDocumentAs();
        QCOMPARE(d.document.recentFiles(), QStringList{path});
        QCOMPARE(d.prompts.fileDialogs.size(), 2);
    }

    // Save As that fails keeps the earlier name, caption and recent entries.
    void failedSaveAsKeepsTheEarlierName()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        d.document.setModified(true);
        const QString before = d.document.currentFile();
        d.prompts.files = {d.dir.filePath(QStringLiteral("no/such/folder/x.vvv"))};
        QSignalSpy captions(&d.document, &DocumentController::captionChanged);
        d.document.saveDocumentAs();
        QCOMPARE(d.document.currentFile(), before);
        QVERIFY(captions.isEmpty());
        QVERIFY(d.document.recentFiles().isEmpty());
        QVERIFY(d.document.modified());
        QCOMPARE(d.prompts.messages.size(), 1);
    }

    // Saving over a list replaces it as a whole; a failing save leaves it whole.
    // The work folder (the documents folder of an installed program) is made when the
    // untitled list is first saved there; another list's missing folder is not.
    void savingTheUntitledListMakesTheWorkFolder()
    {
        QTemporaryDir home;
        const QString work = home.filePath(QStringLiteral("Documents"));
        Document d(work);
        d.list.addPaths({"/p/a.jpg"});
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(d.document.saveDocument());
        QCOMPARE(listfile::read(QDir(work).filePath(QStringLiteral("Untitle.vvv"))).entries,
                 QStringList{"/p/a.jpg"});
    }

    void failedSaveKeepsTheOldFile()
    {
        Document d;
        d.list.addPaths({"/p/a.jpg"});
        d.prompts.files = {d.dir.filePath(QStringLiteral("kept.vvv"))};
        d.document.saveDocumentAs();
        const QString path = d.document.currentFile();
        d.list.addPaths({"/p/b.jpg"});
        d.document.setModified(true);
        // The folder goes away under the file: the save cannot be done.
        QVERIFY(QDir(d.dir.path()).rename("kept.vvv", "moved.vvv"));
        QVERIFY(QDir(d.dir.path()).mkdir("kept.vvv"));
        QVERIFY(!d.document.saveDocument());
        QVERIFY(d.document.modified());
        QCOMPARE(listfile::read(d.dir.filePath("moved.vvv")).entries, QStringList{"/p/a.jpg"});
    }

    void openRecentLoadsTheEntry()
    {
        Document d;
        const QString first = writeList(d.dir, "first.vvv", "/p/1.jpg\r\n");
        const QString second = writeList(d.dir, "second.vvv", "/p/2.jpg\r\n");
        d.prompts.files = {first, second};
        d.document.openDocument();
        d.document.openDocument();
        QCOMPARE(d.document.recentFiles(), (QStringList{first, second}));
        d.document.openRecentFile(1);
        QCOMPARE(d.document.currentFile(), first);
        QCOMPARE(d.list.paths(), QStringList{"/p/1.jpg"});
        QCOMPARE(d.document.recentFiles(), (QStringList{first, second})); // not added again
        d.document.openRecentFile(0);                                     // the separator
        d.document.openRecentFile(3);                                     // no such entry
        QCOMPARE(d.document.currentFile(), first);
    }

    void openRecentOfADeletedFile()
    {
        Document d;
        const QString path = writeList(d.dir, "soon-gone.vvv", "/p/1.jpg\r\n");
        d.prompts.files = {path};
        d.document.openDocument();
        QVERIFY(QFile::remove(path));
        d.list.addPaths({"/p/2.jpg"});
        d.document.newDocument();
        d.list.addPaths({"/p/3.jpg"});
        const QString before = d.document.currentFile();
        d.document.openRecentFile(1);
        QCOMPARE(d.list.paths(), QStringList{"/p/3.jpg"});
        QCOMPARE(d.document.currentFile(), before);
        QCOMPARE(d.prompts.messages.size(), 1);
    }

    // Entries no line can hold: the user is asked before anything is written. Yes saves
    // the rest and keeps the list marked as changed; No writes nothing.
    void unstorableEntriesAreAskedAboutBeforeSaving_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void unstorableEntriesAreAskedAboutBeforeSaving()
    {
        QFETCH(bool, answer);
        Document d;
        const QString path = writeList(d.dir, "kept.vvv", "/p/old.jpg\r\n");
        d.prompts.files = {path};
        d.document.openDocument();
        d.list.addPaths({"/p/a.jpg", "/p/line\nbreak.jpg"});
        d.document.setModified(true);
        d.prompts.answers = {answer};
        QCOMPARE(d.document.saveDocument(), answer);
        QCOMPARE(d.prompts.questions.size(), 1);
        QVERIFY(d.prompts.questions.first().contains(QStringLiteral("line\nbreak")));
        QVERIFY(d.document.modified());
        QCOMPARE(listfile::read(path).entries,
                 answer ? (QStringList{"/p/a.jpg", "/p/old.jpg"}) : QStringList{"/p/old.jpg"});
    }

    // Thousands of unstorable entries: the message names a handful and counts the rest.
    void manyUnstorableEntriesMakeAShortMessage()
    {
        Document d;
        QStringList paths;
        for (int i = 0; i < 5000; ++i)
            paths.append(QStringLiteral("/p/%1\nbreak.jpg").arg(i, 4, 10, QLatin1Char('0')));
        d.list.addPaths(paths);
        d.prompts.answers = {true};
        QVERIFY(d.document.saveDocument());
        QCOMPARE(d.prompts.questions.size(), 1);
        const QString message = d.prompts.questions.first();
        QVERIFY(message.contains(QStringLiteral("and 4995 more")));
        QVERIFY2(message.size() < 1000, qPrintable(message.left(200)));
    }
};

QTEST_GUILESS_MAIN(DocumentControllerTest)
#include "tst_document_controller.moc"

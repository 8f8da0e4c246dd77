// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/session.h"
#include "slides/list_file.h"
#include "support/fake_services.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace vantaloop;

namespace {

// Fields initialise in declaration order, and that order matters: the folder exists before
// setCurrent enters it, fakes is built before session takes its services, and the four references
// bind only once session exists.
struct Recording {
    QTemporaryDir dir;
    // Recording enters the dialog's folder, so an earlier case left the program in a
    // folder that has gone since; the session's browsing starts in the current folder.
    bool entered = QDir::setCurrent(dir.path());
    testing::FakeServices fakes;
    // The session gets the fake services and the temporary folder's path, so nothing it writes
    // leaves that folder.
    Session session{fakes.services(), dir.path()};
    // Tests script the next file dialog's answer through prompts.files, then read back which
    // dialogs were asked for and which messages were shown.
    testing::ScriptedPrompts &prompts = fakes.prompts;
    SlideListModel &list = session.slideList();
    PlaybackController &playback = session.playback();
    Recorder &recorder = session.recorder();
    QStringList pictures;

    Recording()
    {
        // Two pictures in list order: pictures[0] is the first slide, and pictures[1], whose name
        // holds a comma, is the last.
        for (const char *name : {"a.bmp", "b,with comma.bmp"})
            pictures.append(testing::writePicture(dir, QLatin1String(name), QSize(2, 2)));
        list.addPaths(pictures);
    }
    // Scripts the file dialog to answer with a file in the temporary folder, then starts
    // recording; it returns that full path so a test can read what was written.
    QString start(const QString &file)
    {
        QString path = dir.filePath(file);
        prompts.files = {path};
        recorder.startRecording();
        return path;
    }
};

// An absent or unreadable file reads as empty, so a test expecting QByteArray() passes whether the
// record file was never created or was created with nothing in it.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class RecorderTest : public QObject {
    Q_OBJECT

private slots:
    void threePressesAppendThreeLines()
    {
        Recording r;
        QSignalSpy changes(&r.recorder, &Recorder::recordingChanged);
        const QString file = r.start(QStringLiteral("picked.vvv"));
        QVERIFY(r.recorder.recording());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(r.prompts.fileDialogs,
                 QList<platform::FileChoice>{platform::FileChoice::RecordList});
        // From the stopped state one step makes pictures[0] the current slide.
        r.playback.stepNext();
        for (int i = 0; i < 3; ++i)
            r.recorder.recordCurrentSlide();
        // QByteArray(3, 'x') is "xxx"; replacing each x with the encoded path plus CRLF gives the
        // three expected lines.
        QCOMPARE(contents(file),
                 QByteArray(3, 'x').replace("x", QFile::encodeName(r.pictures[0]) + "\r\n"));
    }

    // The record file is a list file: old lines stay, a path with a comma reads back whole.
    void appendsToAnExistingList()
    {
        Recording r;
        const QString file = r.dir.filePath(QStringLiteral("old.vvv"));
        // One entry is already in the list before recording begins, so the read-back must show it
        // first.
        QVERIFY(listfile::write(file, {"/old/one.jpg"}).ok);
        r.start(QStringLiteral("old.vvv"));
        r.playback.stepPrevious(); // the last entry: the one with a comma
        r.recorder.recordCurrentSlide();
        r.recorder.stopRecording();
        QCOMPARE(listfile::read(file).entries, (QStringList{"/old/one.jpg", r.pictures[1]}));
    }

    void cancelChangesNothing()
    {
        Recording r;
        QSignalSpy changes(&r.recorder, &Recorder::recordingChanged);
        r.recorder.startRecording(); // the dialog answers Cancel
        QVERIFY(!r.recorder.recording());
        QVERIFY(changes.isEmpty());
        QVERIFY(r.prompts.messages.isEmpty());
    }

    void fileThatCannotBeOpenedIsReported()
    {
        Recording r;
        // A folder with the chosen name cannot be opened as a file: recording stays off and
        // exactly one message reports it.
        QVERIFY(QDir(r.dir.path()).mkdir(QStringLiteral("folder.vvv")));
        r.start(QStringLiteral("folder.vvv"));
        QVERIFY(!r.recorder.recording());
        QCOMPARE(r.prompts.messages.size(), 1);
    }

    void nothingToRecordWithoutACurrentSlideOrFile()
    {
        Recording r;
        const QString file = r.start(QStringLiteral("picked.vvv"));
        r.recorder.recordCurrentSlide(); // no current slide yet
        r.playback.stepNext();
        QVERIFY(QFile::remove(r.pictures[0]));
        r.recorder.recordCurrentSlide(); // its file has gone
        r.playback.stopPlay();
        r.recorder.recordCurrentSlide(); // stopped
        QCOMPARE(contents(file), QByteArray());
    }

    // Starting again while recording switches the target: lines go only to the second file, and
    // the first stays empty.
    void secondStartSendsLinesToTheNewFile()
    {
        Recording r;
        const QString first = r.start(QStringLiteral("first.vvv"));
        const QString second = r.start(QStringLiteral("second.vvv"));
        QCOMPARE(r.recorder.recordFile(), second);
        r.playback.stepNext();
        r.recorder.recordCurrentSlide();
        QCOMPARE(contents(first), QByteArray());
        QCOMPARE(listfile::read(second).entries, QStringList{r.pictures[0]});
    }

    // Stopping twice is harmless, and a slide recorded after the stop writes nothing.
    void stopEndsRecording()
    {
        Recording r;
        const QString file = r.start(QStringLiteral("picked.vvv"));
        r.recorder.stopRecording();
        QVERIFY(!r.recorder.recording());
        r.recorder.stopRecording(); // again: nothing more happens
        r.playback.stepNext();
        r.recorder.recordCurrentSlide();
        QCOMPARE(contents(file), QByteArray());
    }
};

QTEST_GUILESS_MAIN(RecorderTest)
#include "tst_recorder.moc"

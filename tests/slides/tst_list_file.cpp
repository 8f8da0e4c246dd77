// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "slides/list_file.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <linux/fs.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantaloop;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Makes a folder refuse new files while the files in it stay writable: for the
// superuser, whom permissions do not stop, with the immutable flag; for anyone else by
// taking away the folder's write permission. False where neither can be done.
bool refuseNewFiles(const QString &folder, bool refuse)
{
    if (::geteuid() != 0) {
        const auto all = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        return QFile::setPermissions(folder, refuse ? all : all | QFileDevice::WriteOwner);
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = refuse ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

class ListFileTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("CR LF after the last line adds nothing")
            << QByteArray("/a.jpg\r\n/b.jpg\r\n") << QStringList{"/a.jpg", "/b.jpg"};
        QTest::newRow("CR line ends, as old Mac files have")
            << QByteArray("/a.jpg\r/b.jpg\r") << QStringList{"/a.jpg", "/b.jpg"};
        QTest::newRow("CR, LF and CR LF in one file")
            << QByteArray("/a.jpg\r/b.jpg\n/c.jpg\r\n/d.jpg")
            << QStringList{"/a.jpg", "/b.jpg", "/c.jpg", "/d.jpg"};
        QTest::newRow("LF line ends")
            << QByteArray("/a.jpg\n/b.jpg\n") << QStringList{"/a.jpg", "/b.jpg"};
        QTest::newRow("no end on the last line")
            << QByteArray("/a.jpg\r\n/b.jpg") << QStringList{"/a.jpg", "/b.jpg"};
        QTest::newRow("quoted field keeps its comma")
            << QByteArray("\"/p/x,y.jpg\"\r\n") << QStringList{"/p/x,y.jpg"};
        QTest::newRow("unquoted comma splits")
            << QByteArray("/p/x,y.jpg\r\n") << QStringList{"/p/x", "y.jpg"};
        QTest::newRow("quoted and unquoted on one line")
            << QByteArray("\"/a,b\",/c\r\n") << QStringList{"/a,b", "/c"};
        QTest::newRow("blank lines give nothing")
            << QByteArray("\r\n/a\r\n\r\n\n/b\r\n") << QStringList{"/a", "/b"};
        QTest::newRow("blanks around a field dropped")
            << QByteArray("  /a  , /b\r\n") << QStringList{"/a", "/b"};
        QTest::newRow("blanks inside quotes kept")
            << QByteArray("\" /a \"\r\n") << QStringList{" /a "};
        QTest::newRow("unclosed quote runs to the line end")
            << QByteArray("\"/a,b\r\n/c\r\n") << QStringList{"/a,b", "/c"};
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("/a\"b\r\n") << QStringList{"/a\"b"};
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, entries);
        QCOMPARE(listfile::parse(text), entries);
    }

    void writesCrLfAfterEveryLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.vvv"));
        QVERIFY(listfile::write(path, {"/a.jpg", "/b.jpg", "/b.jpg"}).ok);
        QCOMPARE(contents(path), QByteArray("/a.jpg\r\n/b.jpg\r\n/b.jpg\r\n"));
    }

    void emptyListIsAnEmptyFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.vvv"));
        put(path, "old contents\r\n");
        QVERIFY(listfile::write(path, {}).ok);
        QCOMPARE(QFileInfo(path).size(), 0);
        const auto read = listfile::read(path);
        QVERIFY(read.opened);
        QVERIFY(read.entries.isEmpty());
    }

    void everyPathReadsBackAsItself_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("plain") << "/home/u/pictures/a.jpg";
        QTest::newRow("comma") << "/home/u/Paris, 2024/a.jpg";
        QTest::newRow("two commas") << "/x/a,b,c.jpg";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/u/Fotos/Müller_ßé_東京.jpg");
        QTest::newRow("leading blank") << " /odd/a.jpg";
        QTest::newRow("trailing blank") << "/odd/a.jpg ";
        QTest::newRow("quote inside") << "/odd/say \"cheese\".jpg";
    }
    void everyPathReadsBackAsItself()
    {
        QFETCH(QString, entry);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.vvv"));
        const auto written = listfile::write(path, {entry});
        QVERIFY(written.ok);
        QVERIFY(written.unstorable.isEmpty());
        QCOMPARE(listfile::read(path).entries, QStringList{entry});
    }

    // Names that are not UTF-8 (a Latin-1 name from an old archive) are kept byte for
    // byte through reading and writing, and stay apart from a name with a real U+FFFD.
    void namesKeepTheirBytes()
    {
        const QByteArray text = "/home/u/caf\xE9.jpg\r\n/home/u/M\xC3\xBCller.jpg\r\n"
                                "/home/u/real-\xEF\xBF\xBD.jpg\r\n";
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("latin1.vvv"));
        put(original, text);
        const auto read = listfile::read(original);
        QVERIFY(read.opened);
        QCOMPARE(read.entries.size(), 3);
        QVERIFY(read.entries.at(0) != QStringLiteral("/home/u/caf\uFFFD.jpg"));
        const QString copy = dir.filePath(QStringLiteral("copy.vvv"));
        const auto written = listfile::write(copy, read.entries);
        QVERIFY(written.ok);
        QVERIFY(written.unstorable.isEmpty());
        QCOMPARE(contents(copy), text);
    }

    // A file that is not a slide list is not opened, so it never becomes the document
    // that a Save writes over; an empty file is the empty list.
    void onlyListsAreOpened_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isList");
        QTest::newRow("a list") << QByteArray("/p/a.jpg\r\n") << true;
        QTest::newRow("a list of the original platform")
            << QByteArray("C:\\PICS\\A.JPG\r\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << true;
        QTest::newRow("a NUL byte") << QByteArray("/p/a.jpg\r\n\0\r\n", 12) << false;
        QTest::newRow("JPEG signature") << QByteArray("\xFF\xD8\xFF\xE0/p/a.jpg") << false;
        QTest::newRow("GIF signature") << QByteArray("GIF89a/p/a.jpg") << false;
        QTest::newRow("PNG signature") << QByteArray("\x89PNG\r\n/p/a.jpg") << false;
        QTest::newRow("SVG") << QByteArray(
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  />\n</svg>\n")
                             << false;
        QTest::newRow("XBM with a comment first")
            << QByteArray("/* made by hand */\n#define a_width 8\n#define a_height 1\nstatic "
                          "char a_bits[] = { 0x01 };\n")
            << false;
        QTest::newRow("prose") << QByteArray("Dear Ann,\nthe pictures are in the usual place.\n")
                               << false;
    }
    void onlyListsAreOpened()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isList);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("maybe.vvv"));
        put(path, bytes);
        const auto read = listfile::read(path);
        QCOMPARE(read.opened, isList);
        QCOMPARE(read.error.isEmpty(), isList);
        QCOMPARE(read.notAList, !isList);
    }

    // Every picture the tests have is refused as a list.
    void picturesAreNotLists()
    {
        QTemporaryDir dir;
        const QImage image(16, 16, QImage::Format_RGB32);
        for (const char *format : {"BMP", "JPEG", "PNG", "XBM", "GIF"}) {
            const QString path = dir.filePath(QStringLiteral("picture.") + QLatin1String(format));
            if (!image.save(path, format))
                continue; // a format this Qt cannot write
            QVERIFY2(!listfile::read(path).opened, format);
        }
    }

    // A full disk stops the save before an old byte is overwritten, whether the list is
    // replaced whole or, having a second name, rewritten in place; the reason is named.
    void fullDiskKeepsTheOldList_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("replaced whole") << false;
        QTest::newRow("rewritten in place") << true;
    }
    void fullDiskKeepsTheOldList()
    {
        QFETCH(bool, secondName);
        testing::SmallDisk disk(qint64(256) * 1024);
        if (!disk.mounted())
            QSKIP("a small disk can be mounted by the superuser only");
        const QString path = disk.filePath(QStringLiteral("list.vvv"));
        QByteArray old;
        for (int i = 0; i < 400; ++i)
            old += "/p/old-" + QByteArray::number(i) + ".jpg\r\n";
        put(path, old);
        const QString other = disk.filePath(QStringLiteral("other.vvv"));
        if (secondName)
            QVERIFY(::link(QFile::encodeName(path).constData(),
                           QFile::encodeName(other).constData()) == 0);
        QStringList entries;
        for (int i = 0; i < 4000; ++i)
            entries.append(QStringLiteral("/p/new-entry-of-some-length-%1.jpg").arg(i));
        QVERIFY(disk.fillLeaving(qint64(8) * 1024));

        const auto written = listfile::write(path, entries);
        QVERIFY(!written.ok);
        QCOMPARE(written.error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QCOMPARE(contents(path), old);
        if (secondName)
            QCOMPARE(contents(other), old);
    }

    // No line can hold these; the save says so instead of storing something else.
    void unstorablePathsAreReportedNotMangled_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("line break") << "/odd/a\nb.jpg";
        QTest::newRow("quote and comma") << "/odd/\"a,b\".jpg";
        QTest::newRow("leading quote") << "\"/odd/a.jpg";
        QTest::newRow("a lone surrogate no file name's bytes give")
            << QStringLiteral("/odd/a") + QChar(0xD834) + QStringLiteral(".jpg");
    }
    void unstorablePathsAreReportedNotMangled()
    {
        QFETCH(QString, entry);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.vvv"));
        const auto written = listfile::write(path, {"/fine.jpg", entry});
        QVERIFY(written.ok);
        QCOMPARE(written.unstorable, QStringList{entry});
        QCOMPARE(listfile::read(path).entries, QStringList{"/fine.jpg"});
    }

    // Only an ordinary file is read as a list: a pipe is never waited on (the program
    // froze for ever), a device never read (/dev/zero grew it to 14 GB), and each is
    // refused with its reason, as a folder is.
    void onlyOrdinaryFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << QStringLiteral("pipe");
        QTest::newRow("device") << QStringLiteral("device");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void onlyOrdinaryFilesAreRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("list.vvv"));
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"device")
            path = QStringLiteral("/dev/null");
        else
            QVERIFY(QDir().mkdir(path));
        auto reading = std::async(std::launch::async, [path] { return listfile::read(path); });
        const bool waited = reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
        if (waited) // let it go: a writer comes and goes
            ::close(::open(QFile::encodeName(path).constData(), O_WRONLY));
        const listfile::ReadResult read = reading.get();
        QVERIFY(!waited);
        QVERIFY(!read.opened);
        QVERIFY(read.entries.isEmpty());
        QVERIFY(!read.error.isEmpty());
    }

    // A list is read up to a size no slide list reaches (32,767 entries of paths over a
    // thousand bytes): a larger file is no list, whatever it holds, and is not read
    // past that size.
    void aFileLargerThanAnyListIsNoList()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.vvv"));
        const QByteArray line = '/' + QByteArray(998, 'a') + "\r\n";
        QByteArray text;
        text.reserve(listfile::LargestListBytes + line.size());
        while (text.size() + line.size() <= listfile::LargestListBytes)
            text += line;
        text += QByteArray(listfile::LargestListBytes - text.size(), '\n');
        put(path, text);
        const listfile::ReadResult largest = listfile::read(path);
        QVERIFY(largest.opened);
        QCOMPARE(largest.entries.size(), text.count(line));
        put(path, text + '\n');
        const listfile::ReadResult larger = listfile::read(path);
        QVERIFY(!larger.opened);
        QVERIFY(larger.notAList);
        QVERIFY(larger.entries.isEmpty());
        QVERIFY2(larger.error.contains(u"32 MB"), qPrintable(larger.error));
    }

    // A file whose file system does not answer (a network share out of reach) keeps the
    // caller waiting only as long as it was told to be patient, and is not opened.
    // Stood in for by a file whose opening the test holds (a fanotify permission mark,
    // for the superuser only), then lets go.
    void aDiskThatDoesNotAnswerIsGivenUp()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("far.vvv"));
        put(path, "/far/a.jpg\r\n");
        const int watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
        if (watch < 0)
            QSKIP("holding a file's opening needs the superuser");
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QCOMPARE(::fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD,
                                 QFile::encodeName(path).constData()),
                 0);
        const listfile::ReadResult read = listfile::read(path, std::chrono::milliseconds(300));
        QVERIFY(!read.opened);
        QVERIFY(read.error.contains(u"did not answer"));
        // The reading thread is still held; let it go, as the share would.
        fanotify_event_metadata event{};
        QVERIFY(::read(watch, &event, sizeof event) >= qsizetype(sizeof event));
        const fanotify_response allow{event.fd, FAN_ALLOW};
        QCOMPARE(::write(watch, &allow, sizeof allow), qsizetype(sizeof allow));
        ::close(event.fd);
        // Once it answers, the file reads as any other.
        QCOMPARE(::fanotify_mark(watch, FAN_MARK_REMOVE, FAN_OPEN_PERM, AT_FDCWD,
                                 QFile::encodeName(path).constData()),
                 0);
        QCOMPARE(listfile::read(path).entries, QStringList{"/far/a.jpg"});
    }

    void missingFileIsNotOpened()
    {
        QTemporaryDir dir;
        const auto read = listfile::read(dir.filePath(QStringLiteral("gone.vvv")));
        QVERIFY(!read.opened);
        QVERIFY(!read.error.isEmpty());
    }

    // Saving through a hard link or a symbolic link updates the file the user named;
    // the other names see the new list and the link stays a link.
    void linksAreKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.vvv"));
        const QString hard = dir.filePath(QStringLiteral("hard.vvv"));
        const QString soft = dir.filePath(QStringLiteral("soft.vvv"));
        put(file, "/old.jpg\r\n");
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()) ==
                0);
        QVERIFY(QFile::link(file, soft));

        QVERIFY(listfile::write(hard, {"/through-hard.jpg"}).ok);
        QCOMPARE(contents(file), QByteArray("/through-hard.jpg\r\n"));
        QVERIFY(listfile::write(soft, {"/through-soft.jpg"}).ok);
        QVERIFY(QFileInfo(soft).isSymLink());
        QCOMPARE(contents(file), QByteArray("/through-soft.jpg\r\n"));
        QCOMPARE(contents(hard), QByteArray("/through-soft.jpg\r\n"));
    }

    // A folder that refuses a new file beside the list, while the list itself may be
    // written: the list is rewritten in place, longer or shorter, exactly.
    void savesInPlaceWhereTheFolderRefusesNewFiles_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("longer than before") << QStringList{"/a-much-longer-name.jpg", "/b.jpg"};
        QTest::newRow("shorter than before") << QStringList{"/c.jpg"};
        QTest::newRow("empty") << QStringList{};
    }
    void savesInPlaceWhereTheFolderRefusesNewFiles()
    {
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.vvv"));
        put(path, "/old-entry-of-medium-length.jpg\r\n");
        if (!refuseNewFiles(dir.path(), true))
            QSKIP("this file system cannot refuse new files here");
        const auto written = listfile::write(path, entries);
        const QByteArray text = contents(path);
        QVERIFY(refuseNewFiles(dir.path(), false));
        QVERIFY2(written.ok, qPrintable(written.error));
        QCOMPARE(listfile::parse(text), entries);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.vvv"});
    }

    // A folder stands where the file should go: the write fails and says why, and
    // what was there is untouched.
    void failedWriteLeavesWhatWasThere()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("taken.vvv"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.vvv")));
        put(path + QStringLiteral("/inside"), "keep");
        const auto written = listfile::write(path, {"/a.jpg"});
        QVERIFY(!written.ok);
        QVERIFY(!written.error.isEmpty());
        QCOMPARE(contents(path + QStringLiteral("/inside")), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_list_file.moc"

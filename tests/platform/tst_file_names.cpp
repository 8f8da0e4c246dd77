// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"
#include "platform/folder_listing.h"
#include "platform/name_pattern.h"
#include "support/test_support.h"
#include "support/tree_snapshot.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantaloop;
using namespace vantaloop::platform;

namespace {

// Makes a file whose name is the given bytes, whatever they are, in dir.
QString makeFileNamed(const QTemporaryDir &dir, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return {};
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written ? joinPath(dir.path(), decodeFileName(name)) : QString();
}

} // namespace

class FileNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Every name comes back as the bytes it was read from; text stays text, and a byte
    // that is no part of valid UTF-8 is kept as itself.
    void bytesComeBackAsThemselves_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // the name for the eye
        QTest::newRow("ASCII") << QByteArray("a.jpg") << QStringLiteral("a.jpg");
        QTest::newRow("UTF-8 of two, three and four bytes")
            << QByteArray("\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x93\xB7.jpg")
            << QString::fromUtf8("\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x93\xB7.jpg");
        QTest::newRow("Latin-1 e acute")
            << QByteArray("caf\xE9.jpg") << QStringLiteral("caf\uFFFD.jpg");
        QTest::newRow("stray continuation byte")
            << QByteArray("a\x80") << QStringLiteral("a\uFFFD");
        QTest::newRow("cut-off sequence")
            << QByteArray("a\xE2\x82") << QStringLiteral("a\uFFFD\uFFFD");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
        QTest::newRow("a real U+FFFD") << QByteArray("\xEF\xBF\xBD") << QStringLiteral("\uFFFD");
    }
    void bytesComeBackAsThemselves()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QString name = decodeFileName(bytes);
        QCOMPARE(encodeFileName(name), bytes);
        QVERIFY(isEncodableFileName(name));
        QCOMPARE(displayFileName(name), text);
    }

    // A kept byte and the character U+FFFD are two different names.
    void keptByteIsNotTheReplacementCharacter()
    {
        const QString latin = decodeFileName("caf\xE9");
        const QString replaced = decodeFileName("caf\xEF\xBF\xBD");
        QVERIFY(latin != replaced);
        QCOMPARE(displayFileName(latin), displayFileName(replaced));
    }

    // Text that no name's bytes can hold (a lone surrogate typed or read from elsewhere
    // that is no kept byte) is said to be so, rather than written as something else.
    void textWithoutBytes()
    {
        QVERIFY(!isEncodableFileName(QStringLiteral("a") + QChar(0xD800)));
        QVERIFY(!isEncodableFileName(QStringLiteral("a") + QChar(0xDC10)));
        QVERIFY(isEncodableFileName(QString::fromUtf8("\xF0\x9F\x93\xB7")));
    }

    // A file whose name is not UTF-8 is listed, probed and read by the name the listing
    // gave; its neighbour named with a real U+FFFD is another file.
    void filesNamedInLatin1()
    {
        QTemporaryDir dir;
        // Qt cannot remove what it cannot name.
        const auto cleanup = qScopeGuard([&dir] { testing::emptyTree(dir.path()); });
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bmp;
        {
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "BMP");
        }
        const QString latin = makeFileNamed(dir, "caf\xE9.bmp", bmp);
        const QString replaced = makeFileNamed(dir, "caf\xEF\xBF\xBD.bmp", "not a picture");
        QVERIFY(!latin.isEmpty() && !replaced.isEmpty());

        const FolderListing listing = listFolder(dir.path());
        QVERIFY(listing.ok);
        QStringList names;
        for (const FolderEntry &entry : listing.files)
            names.append(entry.name);
        QVERIFY(names.contains(decodeFileName("caf\xE9.bmp")));
        QVERIFY(names.contains(decodeFileName("caf\xEF\xBF\xBD.bmp")));

        QVERIFY(isOrdinaryFile(latin));
        QCOMPARE(fileStamp(latin).size, bmp.size());
        const DecodedPicture picture = decodePicture(latin, QSize());
        QVERIFY(picture.ok());
        QCOMPARE(picture.image.size(), QSize(3, 2));
        QCOMPARE(decodePicture(replaced, QSize()).failure, DecodeFailure::NotAPicture);
    }

    // The program's own name is left out; a name in no encoding keeps its bytes.
    void programArgumentsAreFileNames()
    {
        char program[] = "vantaloop";
        char latin[] = "d\xE9j\xE0.jpg";
        char utf8[] = "\xC3\xA9t\xC3\xA9.jpg";
        char *argv[] = {program, latin, utf8, nullptr};
        const QStringList arguments = programArguments(3, argv);
        QCOMPARE(arguments.size(), 2);
        QCOMPARE(encodeFileName(arguments[0]), QByteArray(latin));
        QCOMPARE(arguments[1], QStringLiteral("\u00e9t\u00e9.jpg"));
    }

    // Only an ordinary file is opened for reading: a pipe is never waited on, a device
    // never opened, and each is refused with its reason, as a folder is; so a picture
    // that another file took the name of (a pipe, on which a decoding thread waited for
    // ever) is unreadable at once.
    void onlyOrdinaryFilesAreOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opened");
        QTest::newRow("ordinary file") << QStringLiteral("file") << true;
        QTest::newRow("pipe") << QStringLiteral("pipe") << false;
        QTest::newRow("device") << QStringLiteral("device") << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false;
    }
    void onlyOrdinaryFilesAreOpened()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opened);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("picture.bmp"));
        if (kind == u"file")
            QVERIFY(testing::writePicture(dir, QStringLiteral("picture.bmp"), QSize(4, 4)) == path);
        else if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"device")
            path = QStringLiteral("/dev/zero");
        else
            QVERIFY(QDir().mkdir(path));
        auto opening = std::async(std::launch::async, [path] {
            QFile file;
            const QString reason = openForReading(file, path);
            return std::pair(reason, decodePicture(path, QSize()).failure);
        });
        const bool waited = opening.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
        if (waited) // let it go: a writer comes and goes, twice
            for (int i = 0; i < 2; ++i)
                ::close(::open(QFile::encodeName(path).constData(), O_WRONLY));
        QVERIFY(!waited);
        const auto [reason, failure] = opening.get();
        QCOMPARE(reason.isEmpty(), opened);
        QCOMPARE(failure, opened ? DecodeFailure::None : DecodeFailure::Unreadable);
    }

    void currentFolderOfAnyName()
    {
        QTemporaryDir dir;
        const auto cleanup = qScopeGuard([&dir] { testing::emptyTree(dir.path()); });
        const QByteArray name = "d\xE9j\xE0";
        QVERIFY(::mkdir((QFile::encodeName(dir.path()) + '/' + name).constData(), 0755) == 0);
        const QString before = currentFolder();
        const QString folder = joinPath(dir.path(), decodeFileName(name));
        QCOMPARE(setCurrentFolder(folder), QString());
        QCOMPARE(currentFolder(), folder);
        QCOMPARE(setCurrentFolder(before), QString());
        QVERIFY(!setCurrentFolder(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_file_names.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_probe.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/xattr.h>

using namespace vantaloop::platform;

class FileProbeTest : public QObject {
    Q_OBJECT

private slots:
    // A name starting with a dot, a folder with a picture suffix and a path that does not exist
    // are all expected to be refused.
    void ordinaryFiles()
    {
        QTemporaryDir dir;
        vantaloop::testing::writeFile(dir, QStringLiteral("plain.jpg"));
        vantaloop::testing::writeFile(dir, QStringLiteral(".dotted.jpg"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
        QVERIFY(isOrdinaryFile(dir.filePath(QStringLiteral("plain.jpg"))));
        QVERIFY(!isOrdinaryFile(dir.filePath(QStringLiteral(".dotted.jpg"))));
        QVERIFY(!isOrdinaryFile(dir.filePath(QStringLiteral("folder.jpg"))));
        QVERIFY(!isOrdinaryFile(dir.filePath(QStringLiteral("missing.jpg"))));
    }

    // The attributes Samba and Wine keep in user.DOSATTRIB count too.
    void storedAttributes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("ordinary");
        // Archive 0x20 and read-only 0x1 leave a file ordinary; only the hidden bit 0x2 or the
        // system bit 0x4 makes it not ordinary.
        QTest::newRow("archive") << QByteArray("0x20") << true;
        QTest::newRow("read-only") << QByteArray("0x1") << true;
        QTest::newRow("hidden") << QByteArray("0x2") << false;
        QTest::newRow("system") << QByteArray("0x4") << false;
        QTest::newRow("hidden archive, upper case") << QByteArray("0X22") << false;
        // A value that does not parse as a mask counts as no bits set, so the file stays ordinary.
        QTest::newRow("not a mask") << QByteArray("0xzz") << true;
    }
    void storedAttributes()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, ordinary);
        QTemporaryDir dir;
        const QString path = vantaloop::testing::writeFile(dir, QStringLiteral("tagged.jpg"));
        // The test is skipped, not failed, on a file system that refuses user extended attributes.
        if (::setxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", value.constData(),
                       size_t(value.size()), 0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        QCOMPARE(isOrdinaryFile(path), ordinary);
        // For a plain file whose name has no leading dot, isHiddenOrSystem must be the exact
        // opposite of isOrdinaryFile.
        QCOMPARE(isHiddenOrSystem(path), !ordinary);
    }
};

QTEST_GUILESS_MAIN(FileProbeTest)
#include "tst_file_probe.moc"

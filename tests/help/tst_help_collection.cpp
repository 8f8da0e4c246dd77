// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_collection.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vantaloop;
using vantaloop::testing::writeFile;

namespace {

// Returns an empty array when the file cannot be opened, so a copy that was never made fails the
// comparisons below instead of stopping the test.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file has to be open for setFileTime to work, hence ReadWrite. A QVERIFY failure here returns
// only from this helper; QTest still records it and the test is marked failed.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// Each test makes its own temporary folders, so no copy left by one test can satisfy another.
class TestHelpCollection : public QObject {
    Q_OBJECT

private slots:
    void copiesTheCollectionWithItsDocumentation();
    void copiesAgainOnlyWhenTheOriginalChanged();
    void reportsWhatCannotBeDone_data();
    void reportsWhatCannotBeDone();
};

// The cache path given names a "help" folder that does not exist yet, so the call must create it.
// Only the collection and its .qch are copied; the stray picture beside them stays behind.
void TestHelpCollection::copiesTheCollectionWithItsDocumentation()
{
    QTemporaryDir installed;
    QTemporaryDir cache;
    writeFile(installed, QStringLiteral("Vantaloop.qhc"), "collection");
    writeFile(installed, QStringLiteral("Vantaloop.qch"), "pages");
    writeFile(installed, QStringLiteral("pic0.jpg"), "picture");

    QString error;
    const QString copy = copyHelpCollection(installed.filePath(QStringLiteral("Vantaloop.qhc")),
                                            cache.filePath(QStringLiteral("help")), &error);
    QCOMPARE(copy, cache.filePath(QStringLiteral("help/Vantaloop.qhc")));
    QVERIFY(error.isEmpty());
    QCOMPARE(contentOf(copy), QByteArray("collection"));
    QCOMPARE(contentOf(cache.filePath(QStringLiteral("help/Vantaloop.qch"))), QByteArray("pages"));
    QVERIFY(!QFileInfo::exists(cache.filePath(QStringLiteral("help/pic0.jpg"))));
    // The copy must be writable even where the original could not be.
    QVERIFY(QFileInfo(copy).isWritable());
}

// The two contents written below, "collection" and "COLLECTION", have the same ten bytes of
// length. Whether the copy is made again can therefore only turn on the modification time, never
// on size.
void TestHelpCollection::copiesAgainOnlyWhenTheOriginalChanged()
{
    QTemporaryDir installed;
    QTemporaryDir cache;
    const QString original = writeFile(installed, QStringLiteral("Vantaloop.qhc"), "collection");
    writeFile(installed, QStringLiteral("Vantaloop.qch"), "pages");
    const QDateTime built = QDateTime::currentDateTime().addDays(-1);
    setModified(original, built);
    QString error;
    const QString copy = copyHelpCollection(original, cache.path(), &error);
    QVERIFY(!copy.isEmpty());

    // Something the help engine keeps in its copy, of the same size and date, stays.
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writing moves the copy's modification time to now, so it is set back to the original's
        // time just below.
        file.write("COLLECTION");
    }
    setModified(copy, built);
    // Same size and same time: the call returns the same path and leaves the changed content
    // alone.
    QCOMPARE(copyHelpCollection(original, cache.path(), &error), copy);
    QCOMPARE(contentOf(copy), QByteArray("COLLECTION"));

    // A newer original, installed over the old one, is copied again.
    setModified(original, built.addSecs(60));
    // Only the date differs now, by 60 seconds, and that alone is enough to copy again over the
    // changed content.
    QCOMPARE(copyHelpCollection(original, cache.path(), &error), copy);
    QCOMPARE(contentOf(copy), QByteArray("collection"));
    QVERIFY(error.isEmpty());
}

// named is the text the error message must contain, so each row checks which path the message
// names.
void TestHelpCollection::reportsWhatCannotBeDone_data()
{
    QTest::addColumn<bool>("collectionExists");
    QTest::addColumn<bool>("cacheIsAFile");
    QTest::addColumn<QString>("named");

    QTest::newRow("missing collection") << false << false << QStringLiteral("Vantaloop.qhc");
    // A plain file called "cache" stands where the folder must go, so "cache/help" cannot be made
    // and the error names "cache".
    QTest::newRow("cache folder that cannot be made") << true << true << QStringLiteral("cache");
}

void TestHelpCollection::reportsWhatCannotBeDone()
{
    QFETCH(bool, collectionExists);
    QFETCH(bool, cacheIsAFile);
    QFETCH(QString, named);

    QTemporaryDir dir;
    const QString collection = dir.filePath(QStringLiteral("Vantaloop.qhc"));
    if (collectionExists)
        writeFile(dir, QStringLiteral("Vantaloop.qhc"), "collection");
    if (cacheIsAFile)
        writeFile(dir, QStringLiteral("cache"), "not a folder");

    QString error;
    // An empty returned path means failure. The error is then filled in instead of being left
    // empty.
    QVERIFY(copyHelpCollection(collection, dir.filePath(QStringLiteral("cache/help")), &error)
                .isEmpty());
    QVERIFY2(error.contains(named), qPrintable(error));
}

// Only file work is tested here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestHelpCollection)
#include "tst_help_collection.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The five sample names, pic0 to pic4; every test below checks each of them, and the size test
// counts them to require five distinct sizes.
const QStringList names = {QStringLiteral("pic0.jpg"), QStringLiteral("pic1.jpg"),
                           QStringLiteral("pic2.jpg"), QStringLiteral("pic3.jpg"),
                           QStringLiteral("pic4.jpg")};

// Gives the decoded size only when the bytes are JPEG; any other content, or an unreadable file,
// yields an invalid size that fails the checks below.
QSize jpegSize(const QString &path)
{
    QImageReader reader(path);
    // The format comes from the bytes alone, so a file named .jpg but holding another format is
    // not taken as JPEG.
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "jpeg")
        return {};
    return reader.read().size();
}

// A missing or unreadable file reads as empty, which the copy test rejects.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The demonstration's sample pictures: the committed ones, their copies beside the
// program, and the program that drew them.
class TestDemoPictures : public QObject {
    Q_OBJECT

private slots:
    void picturesSuitTheDemonstration();
    void buildPutsThemBesideTheProgram();
    void drawingProgramMakesTheSamePictures();
};

void TestDemoPictures::picturesSuitTheDemonstration()
{
    // Duplicate sizes collapse in this set, so the count comparison after the loop requires every
    // picture to differ.
    QSet<QPair<int, int>> sizes;
    bool upright = false;
    for (const QString &name : names) {
        const QSize size = jpegSize(QStringLiteral(VANTALOOP_DEMO_SOURCE "/") + name);
        QVERIFY2(size.isValid(), qPrintable(name));
        // Small enough for any screen, so every corner of the show is visible.
        QVERIFY2(size.width() >= 240 && size.width() <= 640, qPrintable(name));
        QVERIFY2(size.height() >= 240 && size.height() <= 480, qPrintable(name));
        sizes.insert({size.width(), size.height()});
        // At least one picture must be taller than it is wide.
        upright = upright || size.height() > size.width();
    }
    QCOMPARE(sizes.size(), names.size());
    QVERIFY(upright);
}

void TestDemoPictures::buildPutsThemBesideTheProgram()
{
    for (const QString &name : names) {
        const QByteArray copied = contentOf(QStringLiteral(VANTALOOP_PROGRAM_FOLDER "/") + name);
        QVERIFY2(!copied.isEmpty(), qPrintable(name));
        QCOMPARE(copied, contentOf(QStringLiteral(VANTALOOP_DEMO_SOURCE "/") + name));
    }
}

void TestDemoPictures::drawingProgramMakesTheSamePictures()
{
    QTemporaryDir dir;
    // QProcess::execute returns -2 when the program cannot start and -1 when it crashes, so only a
    // clean exit with code 0 passes.
    QCOMPARE(QProcess::execute(QStringLiteral(VANTALOOP_DRAW_DEMO), {dir.path()}), 0);
    // Only the decoded sizes must match, not the bytes.
    for (const QString &name : names)
        QCOMPARE(jpegSize(dir.filePath(name)),
                 jpegSize(QStringLiteral(VANTALOOP_DEMO_SOURCE "/") + name));
}

QTEST_GUILESS_MAIN(TestDemoPictures)
#include "tst_demo_pictures.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/picture_printing.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;

namespace {

// Counts page objects in a written PDF by matching "/Type /Page" in its raw bytes. The \b stops
// the page tree's "/Type /Pages" from being counted. Returns -1 when the file cannot be opened,
// and -1 never equals a copy count.
int pagesIn(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

} // namespace

class PicturePrintingTest : public QObject {
    Q_OBJECT

private slots:
    void onePagePerCopy_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void onePagePerCopy()
    {
        QFETCH(int, copies);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        {
            // The writer lives in its own scope so that its destructor finishes the PDF before
            // pagesIn reads the file back.
            QPdfWriter writer(pdf);
            QVERIFY(printPicture(writer, picture, copies));
        }
        // Each copy must come out as exactly one page, so one copy gives 1 page and three copies
        // give 3.
        QCOMPARE(pagesIn(pdf), copies);
    }

    void nothingToPrint()
    {
        QTemporaryDir dir;
        QPdfWriter writer(dir.filePath(QStringLiteral("none.pdf")));
        // A null QImage has nothing to print, so printPicture must report failure rather than
        // write a blank page.
        QVERIFY(!printPicture(writer, QImage(), 1));
    }
};

QTEST_MAIN(PicturePrintingTest)
#include "tst_picture_printing.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/image_memory.h"

#include <QTest>

using namespace vantaloop::platform;

// The memory of a large picture that has gone serves the next one of about its size,
// so a slide show does not write fresh memory for every picture; memory much larger
// than the picture asked for is not tied up in it.
class ImageMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void memoryOfAPictureGoneIsReused_data()
    {
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("next");
        QTest::addColumn<bool>("reused");
        QTest::newRow("the same size") << QSize(3000, 2000) << QSize(3000, 2000) << true;
        QTest::newRow("turned") << QSize(3000, 2000) << QSize(2000, 3000) << true;
        QTest::newRow("a little smaller") << QSize(3000, 2000) << QSize(2900, 1900) << true;
        QTest::newRow("half the size") << QSize(3000, 2000) << QSize(1500, 2000) << false;
        QTest::newRow("larger") << QSize(3000, 2000) << QSize(3000, 2100) << false;
    }
    void memoryOfAPictureGoneIsReused()
    {
        QFETCH(QSize, first);
        QFETCH(QSize, next);
        QFETCH(bool, reused);
        const uchar *memory = nullptr;
        {
            QImage gone = allocateImage(first, QImage::Format_RGB32);
            QVERIFY(!gone.isNull());
            gone.fill(Qt::red); // really used, as a decoder uses it
            memory = gone.constBits();
        }
        QImage image = allocateImage(next, QImage::Format_RGB32);
        QCOMPARE(image.size(), next);
        QCOMPARE(image.constBits() == memory, reused);
        image.fill(Qt::blue); // the whole picture is writable
        QCOMPARE(image.pixel(next.width() - 1, next.height() - 1), qRgb(0, 0, 255));
    }

    // Two pictures alive at once never share memory.
    void picturesAliveAtOnceHaveTheirOwnMemory()
    {
        {
            QImage gone = allocateImage(QSize(3000, 2000), QImage::Format_RGB32);
        }
        const QImage a = allocateImage(QSize(3000, 2000), QImage::Format_RGB32);
        const QImage b = allocateImage(QSize(3000, 2000), QImage::Format_RGB32);
        QVERIFY(!a.isNull() && !b.isNull());
        QVERIFY(a.constBits() != b.constBits());
    }
};

QTEST_GUILESS_MAIN(ImageMemoryTest)
#include "tst_image_memory.moc"

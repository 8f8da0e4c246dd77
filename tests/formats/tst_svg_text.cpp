// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/svg_text.h"
#include "imaging/picture_decoder.h"
#include "support/damaged_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantaloop;

namespace {

// A white 20 × 20 drawing; what markup draws lands on its top-left 10 × 10.
QByteArray drawing(const QByteArray &markup, const QByteArray &before = {})
{
    return before +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" height=\"20\">"
           "<rect width=\"20\" height=\"20\" fill=\"white\"/>" +
           markup + "</svg>";
}

QByteArray redPng(QSize size = QSize(10, 10))
{
    QImage red(size, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return bytes;
}

QByteArray dataUrl(const QByteArray &type, const QByteArray &bytes)
{
    return "data:" + type + ";base64," + bytes.toBase64();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Decodes on a thread of its own; a decode still waiting after a while is let go by
// opening the pipe it waits on for writing (and so ends), and counts as waiting.
DecodedPicture decodedUnlessItWaits(const QByteArray &bytes, const QString &pipe, bool *waited)
{
    auto decode = std::async(std::launch::async, [bytes] { return decodePictureData(bytes); });
    *waited = decode.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
    if (*waited) {
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
        ::close(writer);
    }
    return decode.get();
}

} // namespace

class SvgTextTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        put(path("red.png"), redPng());
        // A style sheet and another drawing that would paint the top-left corner red.
        put(path("red.css"), "rect.corner { fill: red }");
        put(path("other.svg"), drawing("<rect id=\"r\" width=\"10\" height=\"10\" fill=\"red\"/>"));
    }

    // A drawing shows its own content only: a picture or a style sheet of another file
    // is not read, whichever way it is named; what stays within the file (its own
    // elements, the pictures embedded in it) is drawn as before. The top-left corner
    // shows red only where the drawing may draw it.
    void readsItsOwnFileOnly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("redDrawn");
        QTest::addColumn<bool>("unchanged"); // the drawing's own bytes reach Qt SVG
        const QByteArray red = QFile::encodeName(path("red.png"));
        const auto image = [](const QByteArray &reference,
                              const QByteArray &attribute = "xlink:href") {
            return "<image " + attribute + "=\"" + reference + "\" width=\"10\" height=\"10\"/>";
        };
        QTest::newRow("picture by its full path") << drawing(image(red)) << false << false;
        QTest::newRow("picture from the current folder")
            << drawing(image("red.png")) << false << false;
        QTest::newRow("picture by a file URL") << drawing(image("file://" + red)) << false << false;
        QTest::newRow("picture named with blanks round it")
            << drawing(image("  red.png ")) << false << false;
        QTest::newRow("picture by a plain href") << drawing(image(red, "href")) << false << false;
        QTest::newRow("picture by another prefix for xlink")
            << drawing("<image xmlns:l=\"http://www.w3.org/1999/xlink\" l:href=\"" + red +
                       "\" width=\"10\" height=\"10\"/>")
            << false << false;
        QTest::newRow("picture of an element under a prefix")
            << drawing("<s:image xmlns:s=\"http://www.w3.org/2000/svg\" xlink:href=\"" + red +
                       "\" width=\"10\" height=\"10\"/>")
            << false << false;
        QTest::newRow("picture named like a place in the drawing")
            << drawing(image("#red.png")) << false << false;
        QTest::newRow("style sheet of an xml-stylesheet instruction")
            << drawing("<rect class=\"corner\" width=\"10\" height=\"10\"/>",
                       "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/css\" href=\"" +
                           QFile::encodeName(path("red.css")) + "\"?>")
            << false << false;
        QTest::newRow("element of another drawing")
            << drawing("<use xlink:href=\"" + QFile::encodeName(path("other.svg")) + "#r\"/>")
            << false << false;
        QTest::newRow("embedded drawing naming a picture")
            << drawing(image(dataUrl("image/svg+xml",
                                     "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
                                     "height=\"10\">" +
                                         image(red) + "</svg>")))
            << false << false;
        QTest::newRow("embedded picture")
            << drawing(image(dataUrl("image/png", redPng()))) << true << true;
        QTest::newRow("embedded picture with blanks round it")
            << drawing(image(" " + dataUrl("image/png", redPng()) + "\n")) << true << false;
        QTest::newRow("element of its own")
            << drawing("<defs><rect id=\"r\" width=\"10\" height=\"10\" fill=\"red\"/></defs>"
                       "<use xlink:href=\"#r\"/>")
            << true << true;
        QTest::newRow("text after the drawing, which is not read")
            << drawing("<rect width=\"10\" height=\"10\" fill=\"red\"/>") + "<svg/>" << true
            << true;
    }
    void readsItsOwnFileOnly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, redDrawn);
        QFETCH(bool, unchanged);
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        const DecodedPicture decoded = decodePictureData(text);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error));
        QCOMPARE(decoded.image.pixel(5, 5) == qRgb(255, 0, 0), redDrawn);
        QCOMPARE(decoded.image.pixel(15, 15), qRgb(255, 255, 255));
        const svgtext::SelfContained checked = svgtext::selfContained(text);
        QVERIFY(checked.wellFormed);
        QCOMPARE(checked.text == text, unchanged);
    }

    // Text that is not XML up to the end of its drawing is damaged, as Qt SVG finds it.
    void brokenTextIsDamaged()
    {
        const QByteArray cut = drawing("<g><rect width=\"10\" height=\"10\"/>");
        QCOMPARE(decodePictureData(cut.first(cut.size() - 6)).failure, DecodeFailure::Damaged);
        QVERIFY(!svgtext::selfContained(cut.first(cut.size() - 6)).wellFormed);
        QVERIFY(!svgtext::selfContained("<svg").wellFormed);
    }

    // A pipe named as a picture or a style sheet is never opened: the decode does not
    // wait for a writer that never comes (a decoding thread held for ever, and the
    // program's exit waiting on it).
    void neverWaitsOnAPipe_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray pipe = QFile::encodeName(path("pipe.png"));
        QTest::newRow("picture") << drawing("<image xlink:href=\"" + pipe +
                                            "\" width=\"10\" height=\"10\"/>");
        QTest::newRow("style sheet")
            << drawing({}, "<?xml-stylesheet type=\"text/css\" href=\"" + pipe + "\"?>");
    }
    void neverWaitsOnAPipe()
    {
        QFETCH(QByteArray, text);
        const QString pipe = path("pipe.png");
        QFile::remove(pipe);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        bool waited = false;
        const DecodedPicture decoded = decodedUnlessItWaits(text, pipe, &waited);
        QVERIFY(!waited);
        QVERIFY(decoded.ok());
    }

    // The pictures embedded in a drawing count under the memory rule by the size their
    // header declares, before Qt decodes them: a small file whose picture declares a
    // size past the limit is refused, the drawing with it.
    void embeddedPicturesCount()
    {
        constexpr qint64 limit = qint64{16} << 20;
        // 3,000 × 3,000 at four bytes a pixel: 36 MB.
        const QByteArray large = testing::pngDeclaring(redPng(), 3000, 3000);
        const QByteArray text = drawing("<image xlink:href=\"" + dataUrl("image/png", large) +
                                        "\" width=\"10\" height=\"10\"/>");
        QCOMPARE(decodePictureData(text, {}, limit).failure, DecodeFailure::TooLarge);
        QVERIFY(svgtext::selfContained(text).embeddedBytes > limit);
        const QByteArray small =
            drawing("<image xlink:href=\"" + dataUrl("image/png", redPng(QSize(100, 100))) +
                    "\" width=\"10\" height=\"10\"/>");
        QVERIFY(decodePictureData(small, {}, limit).ok());
        QVERIFY(svgtext::selfContained(small).embeddedBytes >= qint64{100} * 100 * 4);
    }
};

QTEST_MAIN(SvgTextTest)
#include "tst_svg_text.moc"

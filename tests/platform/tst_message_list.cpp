// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_list.h"

#include <QTest>

using namespace vantaloop;
using platform::failureList;
using platform::messageList;

namespace {
// Makes the paths /pictures/0.jpg up to /pictures/(n-1).jpg. Any longer list starts with the same
// five, so numbered(5) is also the expected head of each longer list.
QStringList numbered(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names.append(QStringLiteral("/pictures/%1.jpg").arg(i));
    return names;
}
} // namespace

class MessageListTest : public QObject {
    Q_OBJECT

private slots:
    // Five names are shown whole, and the rest are summed up in one last line. Six names give "and
    // 1 more", and 30000 give "and 29995 more" (30000 - 5). An empty list gives an empty string,
    // which split turns into one empty line.
    void handfulThenCount_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList() << QStringList{""};
        QTest::newRow("all five shown") << numbered(5) << numbered(5);
        QTest::newRow("one more") << numbered(6) << numbered(5) + QStringList{"and 1 more"};
        QTest::newRow("thirty thousand")
            << numbered(30000) << numbered(5) + QStringList{"and 29995 more"};
    }
    void handfulThenCount()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, lines);
        // Splitting on newlines compares each shown name and the count line one by one.
        QCOMPARE(messageList(names).split(u'\n'), lines);
    }

    // A path too long for a message keeps its file's own name whole and loses the
    // middle of its folder part; a path without a folder is left whole.
    void longPathsKeepTheirNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name"); // what must end the line, whole
        const QString deep = QStringLiteral("/home/user") + QStringLiteral("/folder").repeated(30);
        QTest::newRow("short") << "/pictures/a.jpg"
                               << "/pictures/a.jpg";
        QTest::newRow("deep folder") << deep + "/holiday.jpg"
                                     << "/holiday.jpg";
        QTest::newRow("long name in a deep folder")
            << deep + u'/' + QString(200, u'n') + ".jpg" << u'/' + QString(200, u'n') + ".jpg";
        QTest::newRow("windows separators") << QString(deep).replace(u'/', u'\\') + "\\x.jpg"
                                            << "\\x.jpg";
        // The whole path is the name here, so there is no folder part to shorten.
        QTest::newRow("no folder") << QString(300, u'n') << QString(300, u'n');
    }
    void longPathsKeepTheirNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        const QString shown = messageList({path});
        QVERIFY2(shown.endsWith(name), qPrintable(shown));
        // A path of at most 120 characters, or one that is nothing but a name, must come back
        // unchanged.
        if (path.size() <= 120 || name.size() == path.size()) {
            QCOMPARE(shown, path);
            return;
        }
        // The limit is 120, or the name's length plus 25 when the name alone is longer. For the
        // long-name row the name is 1 + 200 + 4 = 205 characters, so the line may be up to 230.
        QVERIFY(shown.size() <= std::max<qsizetype>(120, name.size() + 25));
        // The start of the folder part is kept, here "/home/us".
        QVERIFY(shown.startsWith(path.first(8)));
        // Exactly one ellipsis (U+2026) marks the single cut in the middle of the folder part.
        QCOMPARE(shown.count(QChar(0x2026)), 1);
    }

    // A character outside the BMP is never cut in two.
    void noHalfCharacters()
    {
        const QString emoji = QStringLiteral("\U0001F600");
        // Each emoji takes two UTF-16 units, so this path is 1 + 200 + 6 = 207 units. That is over
        // 120, so it must be cut somewhere among the emoji.
        const QString path = u'/' + emoji.repeated(100) + QStringLiteral("/a.jpg");
        const QString shown = messageList({path});
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The ++i steps over the low half once it is checked. Any low half met on its own
            // means a character was split.
            if (shown.at(i).isHighSurrogate())
                QVERIFY(i + 1 < shown.size() && shown.at(++i).isLowSurrogate());
            else
                QVERIFY(!shown.at(i).isLowSurrogate());
        }
    }

    // A failure shows its path as a path and its reason whole, however long both are.
    void failuresKeepTheirReasons()
    {
        const QString folder =
            QStringLiteral("/media/user/card") + QStringLiteral("/DCIM").repeated(25);
        const QString reason = QStringLiteral(
            "The file of the new name changed before it could be replaced; nothing was renamed.");
        const QString shown = failureList({{folder + QStringLiteral("/IMG_0001.jpeg"), reason},
                                           {QStringLiteral("/a.jpeg"), QStringLiteral("Why.")}});
        const QStringList lines = shown.split(u'\n');
        // Two failures give exactly two lines: the long path and reason are neither wrapped nor
        // split.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).endsWith(QStringLiteral("/IMG_0001.jpeg: ") + reason),
                 qPrintable(lines.at(0)));
        QVERIFY(lines.at(0).startsWith(QStringLiteral("/media/user")));
        QCOMPARE(lines.at(1), QStringLiteral("/a.jpeg: Why."));
        // Eight failures show five, and the last line counts the other 8 - 5 = 3.
        platform::Failures many(8, {QStringLiteral("/x"), QStringLiteral("y")});
        QCOMPARE(failureList(many).split(u'\n').last(), QStringLiteral("and 3 more"));
    }
};

QTEST_GUILESS_MAIN(MessageListTest)
#include "tst_message_list.moc"

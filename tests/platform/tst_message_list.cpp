// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_list.h"

#include <QTest>

using vantaloop::platform::messageList;

namespace {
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
        QCOMPARE(messageList(names).split(u'\n'), lines);
    }

    // A path too long for any screen keeps its start and its end.
    void longNamesAreShortenedInTheMiddle()
    {
        const QString name =
            QStringLiteral("/start") + QString(500, u'x') + QStringLiteral("end.jpg");
        const QString shown = messageList({name});
        QVERIFY(shown.size() <= 120);
        QVERIFY(shown.startsWith(QStringLiteral("/start")));
        QVERIFY(shown.endsWith(QStringLiteral("end.jpg")));
        QVERIFY(shown.contains(QChar(0x2026)));
    }
};

QTEST_GUILESS_MAIN(MessageListTest)
#include "tst_message_list.moc"

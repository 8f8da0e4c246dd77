// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/caseless.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vantaloop::platform;

namespace {

// Reduces a comparison result to -1, 0 or 1, because the tests only need caselessCompare and
// QString::compare to agree on the order, not on the size of the difference; 5 and 1 both become
// 1.
int sign(int v)
{
    // Each comparison gives 0 or 1, so v = -7 gives 0 - 1 = -1, and v = 0 gives 0.
    return (v > 0) - (v < 0);
}

} // namespace

class CaselessTest : public QObject {
    Q_OBJECT

private slots:
    void ordersAsQtDoes_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("case only") << "ABC"
                                   << "abc";
        QTest::newRow("letters") << "abd"
                                 << "ABC";
        QTest::newRow("prefix") << "/a/b"
                                << "/A/b/c";
        // '_' lies between 'Z' and 'a' in ASCII, so this row's order depends on whether letters
        // are folded to upper or lower case before comparing; caselessCompare must fold the same
        // way Qt does.
        QTest::newRow("punctuation between the cases") << "a_b"
                                                       << "aZb";
        QTest::newRow("non-ASCII, case") << QString::fromUtf8("/ä/x") << QString::fromUtf8("/Ä/x");
        QTest::newRow("non-ASCII against ASCII") << QString::fromUtf8("/é") << "/z";
        QTest::newRow("Greek") << QString::fromUtf8("ΣΟΦΙΑ") << QString::fromUtf8("σοφια");
        QTest::newRow("empty") << ""
                               << "a";
    }
    void ordersAsQtDoes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Both argument orders are checked, so a result that is wrong in only one direction still
        // fails.
        QCOMPARE(sign(caselessCompare(a, b)), sign(QString::compare(a, b, Qt::CaseInsensitive)));
        QCOMPARE(sign(caselessCompare(b, a)), sign(QString::compare(b, a, Qt::CaseInsensitive)));
    }

    // The same order as Qt's on many random paths of mixed letters and symbols.
    void agreesOnRandomText()
    {
        const QString alphabet = QString::fromUtf8("aAbBzZ_-. /09äÄéÉ~[]");
        // The fixed seed gives the same 20000 pairs on every run, so a failure can be reproduced.
        QRandomGenerator random(42);
        const auto make = [&] {
            QString s;
            // Lengths run from 0 to 7, so empty strings and shared prefixes come up often.
            for (int i = 0, n = random.bounded(8); i < n; ++i)
                s += alphabet.at(random.bounded(alphabet.size()));
            return s;
        };
        for (int i = 0; i < 20000; ++i) {
            const QString a = make();
            const QString b = make();
            QCOMPARE(sign(caselessCompare(a, b)),
                     sign(QString::compare(a, b, Qt::CaseInsensitive)));
        }
    }
};

QTEST_GUILESS_MAIN(CaselessTest)
#include "tst_caseless.moc"

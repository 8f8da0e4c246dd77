// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/live_session.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>

using namespace vantaloop;
using testing::Live;

// Apart from the other live folder tests: it makes some thousands of files, so it runs
// with the slow tests.
class LiveFolderOverflowTest : public QObject {
    Q_OBJECT

private slots:
    // More changes at once than the system queues: the watched folders are read again,
    // and what arrived since they were watched joins, a new folder's pictures too;
    // what was there before stays out (a picture the user took out of the list).
    void changesTooManyToTellAreCaughtUp()
    {
        Live live;
        live.olderThanAWatchFromNow();
        live.add(true);
        const QString c = live.path(QStringLiteral("c.jpg"));
        QVERIFY(live.list.removeRows(int(live.list.paths().indexOf(c)), 1));
        QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
        QVERIFY(limit.open(QIODevice::ReadOnly));
        // A file made and closed is two events: the queue overflows well before the end.
        const int files = limit.readAll().trimmed().toInt() / 2 + 500;
        QStringList made;
        for (int i = 0; i < files; ++i) {
            QFile file(live.path(QStringLiteral("sub/f%1.jpg").arg(i, 5, 10, QChar(u'0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            made.append(file.fileName());
        }
        QVERIFY(QDir(live.dir.path()).mkpath(QStringLiteral("new")));
        made.append(live.picture(QStringLiteral("new/n.jpg")));
        made.append(live.picture(QStringLiteral("b.jpg")));
        const auto allJoined = [&] {
            const QStringList &paths = live.list.paths();
            const QSet<QString> joined(paths.cbegin(), paths.cend());
            return std::all_of(made.cbegin(), made.cend(),
                               [&joined](const QString &path) { return joined.contains(path); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(allJoined(), 20000);
        QVERIFY(!live.list.paths().contains(c));
        QVERIFY(live.seenAll()); // and the watch goes on
    }
};

QTEST_GUILESS_MAIN(LiveFolderOverflowTest)
#include "tst_live_folder_overflow.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/session.h"
#include "platform/file_probe.h"
#include "setup/live_folders.h"
#include "support/fake_services.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace vantaloop::testing {

// A session over a folder of pictures (a.jpg and c.jpg, and sub/s.jpg below it), the
// folder watched. The show plays from a.jpg.
struct Live {
    QTemporaryDir dir;
    QTemporaryDir elsewhere; // on the same disk, so a move is a rename
    FakeServices fakes;
    Session session{fakes.services(), dir.path()};
    SlideListModel &list = session.slideList();
    LiveFolders &live = session.liveFolders();
    ShownPictures display;

    explicit Live(bool watch = true)
    {
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        picture(QStringLiteral("a.jpg"));
        picture(QStringLiteral("c.jpg"));
        picture(QStringLiteral("sub/s.jpg"));
        session.playback().setDisplay(&display);
        ShowOverrides run;
        run.watch = watch;
        session.showSettings().overrideForRun(run);
    }
    QString picture(const QString &name) const
    {
        return writePicture(dir, name, QSize(4, 3), "JPEG");
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Until now the pictures made so far would count as arrived after a watch began.
    void olderThanAWatchFromNow() const
    {
        qint64 newest = 0;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            newest = std::max(newest, platform::arrivedNs(it.next()));
        QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() * 1'000'000 - LiveFolders::ArrivalSlackNs >
                    newest);
    }
    // Add as the setup window's button does, with JPG the only type ticked.
    void add(bool recursive, const QList<int> &rows = {})
    {
        FileSource &source = session.fileSource();
        QVERIFY(source.browser().openFolder(dir.path()));
        session.setup().addGathered(source.gather(recursive, rows));
        session.document().setModified(false);
    }
    // The folder named on the command line (itself and all below it, any type).
    void name(const QStringList &items)
    {
        session.setup().addGathered(FileSource::gatherItems(items));
        session.document().setModified(false);
    }
    // A picture that joins marks a point in the stream of changes: once it has
    // joined, every change made before it has been seen.
    bool seenAll()
    {
        const QString marker = picture(QStringLiteral("zz%1.jpg").arg(++m_markers));
        return QTest::qWaitFor([&] { return list.paths().contains(marker); }, 5000);
    }

private:
    int m_markers = 0;
};

} // namespace vantaloop::testing

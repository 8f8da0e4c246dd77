// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/session.h"
#include "player/slide_display.h"
#include "support/fake_services.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <functional>
#include <utility>

namespace vantaloop::testing {

// Records what the controller asks of the image window; refuses listed paths as if
// they could not be decoded. Deferred, it holds the picture back until the test
// completes it, as a slow decode would.
class FakeDisplay : public SlideDisplay {
public:
    QStringList shown;
    QStringList undecodable;
    QList<QStringList> prefetched;
    int raised = 0;
    int hidden = 0;
    bool deferred = false;
    TransitionStyle transition = TransitionStyle::None;
    int transitionMs = 0;

    void showPicture(const QString &path, std::function<void(bool)> done) override
    {
        m_path = path;
        m_done = std::move(done);
        if (!deferred)
            complete();
    }
    void complete()
    {
        const bool ok = !undecodable.contains(m_path);
        if (ok)
            shown.append(m_path);
        if (auto done = std::exchange(m_done, {}))
            done(ok);
    }
    void prefetch(const QStringList &paths) override { prefetched.append(paths); }
    void bringToTop() override { ++raised; }
    void hideWindow() override
    {
        ++hidden;
        m_done = {};
    }
    void setTransition(TransitionStyle style, int milliseconds) override
    {
        transition = style;
        transitionMs = milliseconds;
    }

private:
    QString m_path;
    std::function<void(bool)> m_done;
};

// A show over real picture files: a.bmp, b.bmp, c.bmp unless told otherwise.
struct Show {
    QTemporaryDir dir;
    FakeServices fakes;
    Session session{fakes.services(), dir.path()};
    SlideListModel &list = session.slideList();
    QItemSelectionModel &selection = session.selection();
    PlaybackController &playback = session.playback();
    FakeDisplay display;
    QStringList paths;

    explicit Show(const QStringList &names = {"a.bmp", "b.bmp", "c.bmp"})
    {
        for (const QString &name : names)
            paths.append(writePicture(dir, name, QSize(4, 3)));
        list.addPaths(paths);
        playback.setDisplay(&display);
    }

    // Runs a script of the user's commands and the timer's ticks: P Play, B Back,
    // N Next, V Previous, T a tick, A Pause, S Stop.
    void run(const QString &script)
    {
        for (const QChar c : script) {
            switch (c.unicode()) {
            case 'P':
                playback.playForward();
                break;
            case 'B':
                playback.playBackward();
                break;
            case 'N':
                playback.stepNext();
                break;
            case 'V':
                playback.stepPrevious();
                break;
            case 'T':
                playback.timerTick();
                break;
            case 'A':
                playback.pausePlay();
                break;
            case 'S':
                playback.stopPlay();
                break;
            default:
                qFatal("unknown command in a script");
            }
        }
    }
    // The list rows of the slides shown, in order.
    QList<int> shownRows() const
    {
        QList<int> rows;
        for (const QString &path : display.shown)
            rows.append(int(paths.indexOf(path)));
        return rows;
    }

    QList<int> marked() const
    {
        QList<int> rows;
        for (const QModelIndex &index : selection.selectedIndexes())
            rows.append(index.row());
        return rows;
    }
};

} // namespace vantaloop::testing

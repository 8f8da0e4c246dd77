// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "player/playback_controller.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace vantaloop {

class DecodingPool;
class SlideListModel;

// "1:05" or "1:02:05": a time the presenter reads at a glance.
QString presenterClockText(qint64 milliseconds);
// The same for a time that counts down, up to the whole second: the last second reads
// "0:01", and "0:00" only when the time is up.
QString presenterCountdownText(qint64 milliseconds);

// What the audience sees of a decoded picture: its pixels within seen, given in the
// picture's own pixels whether it was decoded whole, fitted or in part; all of it for a
// null seen. Null when it holds none of them.
QImage seenOf(const DecodedPicture &picture, const QRect &seen);

// Where the presenter view goes, so it is never on the show's screen: the whole
// working area of the first screen (in the order given) that does not overlap the
// show's area; with none, a window of two thirds of the show screen's working area,
// centred on it. areas: each screen's working area (task bars left out). Empty when
// there is no screen.
QRect presenterViewPlace(const QList<QRect> &areas, const QRect &showArea);

// What the presenter sees on the laptop while the show runs on the projector: the
// slide on screen and the next one, their texts, the time the show has run, the time
// until the next slide and the play state. It follows the playback controller at once
// and takes pictures only from the decoding pool's cache, so it never decodes a
// picture a second time: a next slide not decoded yet has no picture until the show's
// own decoding ahead has it.
class PresenterModel : public QObject {
    Q_OBJECT

public:
    // Milliseconds from any fixed moment, never going back (tests give their own).
    using Clock = std::function<qint64()>;

    PresenterModel(const PlaybackController *playback, const SlideListModel *list,
                   DecodingPool *pool, QObject *parent = nullptr);
    void setClock(Clock clock);

    // The slide on screen; empty with none (before the first, after Stop). Its picture
    // as far as the audience sees it.
    QString currentPath() const { return m_currentPath; }
    QImage currentPicture() const { return m_currentPicture; }
    QString nextPath() const { return m_nextPath; }
    QImage nextPicture() const { return m_nextPicture; }
    // "Slide n of m", as the caption says it; empty with no slide on screen.
    QString slideText() const;
    QString fileName() const;
    PlayState playState() const { return m_playback->playState(); }
    QString playStateText() const;
    // How long the show has played since Play started it: paused time does not count,
    // and Stop starts the count over.
    qint64 runMilliseconds() const;
    // Until the show timer shows the next slide; none while paused or stopped, or while
    // a slide is still on its way to the screen.
    std::optional<qint64> untilNextMilliseconds() const;

    // What the audience sees of the picture at path (in its own pixels), as the show's
    // window says; the slide on screen is shown that far. Null: all of it.
    void setSeenPart(const QString &path, const QRect &part);

signals:
    // Any of the above changed, but for the two times, which move on their own.
    void changed();

private:
    void slideOnScreen(int index, const QString &path);
    void playStateChanged(PlayState state);
    void pictureCached(const QString &path);
    void clear();
    QImage cached(const QString &path) const;
    // The slide on screen's picture from the cache, as far as it is seen.
    QImage seenOfCurrent() const;

    const PlaybackController *m_playback;
    const SlideListModel *m_list;
    DecodingPool *m_pool;
    Clock m_clock;
    int m_index = -1;
    QString m_currentPath;
    QImage m_currentPicture;
    QString m_nextPath;
    QImage m_nextPicture;
    QString m_seenPath; // the picture whose seen part the show's window said last
    QRect m_seenPart;
    qint64 m_runBefore = 0;     // played before the last Play or Back
    qint64 m_playingSince = -1; // the clock at that Play, -1 while not playing
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/presenter_model.h"

#include "imaging/picture_loader.h"
#include "picture/shown_part.h"
#include "player/caption.h"
#include "slides/slide_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace vantaloop {

namespace {

bool isPlaying(PlayState state)
{
    return state == PlayState::Forward || state == PlayState::Backward;
}

} // namespace

QString presenterClockText(qint64 milliseconds)
{
    // Negative times read as zero, and part seconds are dropped: 65 999 ms is 65 s, which reads
    // "1:05".
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    const QChar zero(u'0');
    // Below an hour the minutes are not padded: 3599 s reads "59:59" and 3600 s reads "1:00:00".
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

QString presenterCountdownText(qint64 milliseconds)
{
    // Adding 999 before the seconds are truncated rounds up. 1 ms becomes 1000 and reads "0:01";
    // 1000 ms becomes 1999 and reads "0:01"; 1001 ms becomes 2000 and reads "0:02".
    return presenterClockText(milliseconds > 0 ? milliseconds + 999 : 0);
}

QImage seenOf(const DecodedPicture &picture, const QRect &seen)
{
    // Where the image lies in the picture's own pixels: all of it, or its part.
    const QRect held =
        picture.part.isNull() ? QRect(QPoint(0, 0), picture.naturalSize) : picture.part;
    // A null seen means the whole picture is shown. An empty held gives nothing to map seen
    // against, so the whole image is returned too.
    if (seen.isNull() || held.isEmpty())
        return picture.image;
    // The decoded image covers held, so seen is mapped from the picture's own pixels onto the
    // image's pixels. If nothing of it lies on the image, the result is a null image.
    const QRect pixels = seenPixels(picture.image.size(), QRectF(held), QRectF(seen));
    return pixels.isEmpty() ? QImage() : picture.image.copy(pixels);
}

QRect presenterViewPlace(const QList<QRect> &areas, const QRect &showArea)
{
    // First choice: the first screen that does not overlap the show gets the whole of its working
    // area.
    for (const QRect &area : areas) {
        if (!area.intersects(showArea))
            return area;
    }
    QRect own = showArea;
    // Second choice: the first screen that overlaps the show. If no screen does, the show's area
    // itself is used.
    for (const QRect &area : areas) {
        if (area.intersects(showArea)) {
            own = area;
            break;
        }
    }
    if (own.isEmpty())
        return {};
    // Centred by the margins, which QRect::center would round unevenly left of the origin.
    const QSize size = own.size() * 2 / 3;
    // A 1920 × 1080 area gives a 1280 × 720 window with margins of 320 × 180.
    const QSize margins = (own.size() - size) / 2;
    return {own.topLeft() + QPoint(margins.width(), margins.height()), size};
}

PresenterModel::PresenterModel(const PlaybackController *playback, const SlideListModel *list,
                               DecodingPool *pool, QObject *parent)
    : QObject(parent)
    , m_playback(playback)
    , m_list(list)
    , m_pool(pool)
{
    // The lambda's copy of the shared pointer keeps the timer alive for as long as the clock
    // function lives. The default clock counts from construction.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_clock = [elapsed] {
        return elapsed->elapsed();
    };
    connect(playback, &PlaybackController::slideOnScreen, this, &PresenterModel::slideOnScreen);
    connect(playback, &PlaybackController::upcomingChanged, this, [this](const QString &path) {
        // With no slide on screen (index -1, before the first slide or after Stop), upcoming
        // changes are ignored, so no next slide is shown then.
        if (m_index < 0)
            return;
        m_nextPath = path;
        // The picture comes only from the cache. It stays null until pictureCached reports this
        // path.
        m_nextPicture = cached(path);
        emit changed();
    });
    connect(playback, &PlaybackController::playStateChanged, this,
            &PresenterModel::playStateChanged);
    connect(pool, &DecodingPool::pictureCached, this, &PresenterModel::pictureCached);
    // "of m" follows the list as entries come and go.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(list, signal, this, &PresenterModel::changed);
    connect(list, &QAbstractItemModel::modelReset, this, &PresenterModel::changed);
}

void PresenterModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // A new clock drops the run time counted so far. If the show is playing, the count restarts
    // from the new clock's now.
    m_runBefore = 0;
    m_playingSince = isPlaying(playState()) ? m_clock() : -1;
}

QString PresenterModel::slideText() const
{
    if (m_currentPath.isEmpty())
        return {};
    return captionLines(m_index, int(m_list->count()), m_currentPath, {}).value(0);
}

QString PresenterModel::fileName() const
{
    if (m_currentPath.isEmpty())
        return {};
    return captionLines(m_index, int(m_list->count()), m_currentPath, {}).value(1);
}

QString PresenterModel::playStateText() const
{
    switch (playState()) {
    case PlayState::Forward:
        return QCoreApplication::translate("Presenter", "Playing");
    case PlayState::Backward:
        return QCoreApplication::translate("Presenter", "Playing backward");
    case PlayState::Paused:
        return QCoreApplication::translate("Presenter", "Paused");
    case PlayState::Stopped:
        // Stopped goes on to the return after the switch.
        break;
    }
    return QCoreApplication::translate("Presenter", "Stopped");
}

qint64 PresenterModel::runMilliseconds() const
{
    // With m_runBefore 4000, m_playingSince 10 000 and a clock of 12 500, the result is 6500.
    return m_runBefore + (m_playingSince >= 0 ? m_clock() - m_playingSince : 0);
}

std::optional<qint64> PresenterModel::untilNextMilliseconds() const
{
    const QTimer &timer = m_playback->showTimer();
    // The show timer is inactive while a slide is on its way to the screen, so there is no
    // countdown then.
    if (!isPlaying(playState()) || !timer.isActive())
        return std::nullopt;
    // Any negative remaining time is clamped to zero.
    return qMax(0, timer.remainingTime());
}

QImage PresenterModel::cached(const QString &path) const
{
    if (path.isEmpty())
        return {};
    const std::optional<DecodedPicture> picture = m_pool->cachedPicture(path);
    return picture ? picture->image : QImage();
}

QImage PresenterModel::seenOfCurrent() const
{
    if (m_currentPath.isEmpty())
        return {};
    // A seen part counts only if it was reported for the slide now on screen; otherwise the whole
    // picture is taken.
    const QRect seen = m_seenPath == m_currentPath ? m_seenPart : QRect();
    // The seen part is passed to the cache, so it can give a decoding of just that part.
    const std::optional<DecodedPicture> picture = m_pool->cachedPicture(m_currentPath, seen);
    return picture ? seenOf(*picture, seen) : QImage();
}

void PresenterModel::setSeenPart(const QString &path, const QRect &part)
{
    // Repeated reports change nothing. A report for a slide not yet on screen is stored, and
    // slideOnScreen uses it once that slide arrives.
    if (path == m_seenPath && part == m_seenPart)
        return;
    m_seenPath = path;
    m_seenPart = part;
    if (path.isEmpty() || path != m_currentPath)
        return;
    m_currentPicture = seenOfCurrent();
    emit changed();
}

void PresenterModel::slideOnScreen(int index, const QString &path)
{
    m_index = index;
    m_currentPath = path;
    m_currentPicture = seenOfCurrent();
    // The upcoming path is read from playback here, because upcomingChanged was ignored while
    // m_index was -1.
    m_nextPath = m_playback->upcomingPath();
    m_nextPicture = cached(m_nextPath);
    emit changed();
}

void PresenterModel::pictureCached(const QString &path)
{
    bool found = false;
    // The next picture is filled only while it is still null, so an image already held is not
    // fetched again.
    if (path == m_nextPath && m_nextPicture.isNull()) {
        m_nextPicture = cached(path);
        found = true;
    }
    // Also a part decoded anew for what is seen now.
    if (path == m_currentPath) {
        m_currentPicture = seenOfCurrent();
        found = true;
    }
    if (found)
        emit changed();
}

void PresenterModel::playStateChanged(PlayState state)
{
    const qint64 now = m_clock();
    // Time played since the last Play is added before the new state takes effect. Forward to
    // Backward adds it and restarts the count at now, so the run time has no gap.
    if (m_playingSince >= 0)
        m_runBefore += now - m_playingSince;
    m_playingSince = isPlaying(state) ? now : -1;
    // Stop sets the run time back to zero and clears both slides, so the next Play counts from
    // zero.
    if (state == PlayState::Stopped) {
        m_runBefore = 0;
        clear();
    }
    emit changed();
}

void PresenterModel::clear()
{
    m_index = -1;
    m_currentPath.clear();
    m_currentPicture = {};
    m_nextPath.clear();
    m_nextPicture = {};
}

} // namespace vantaloop

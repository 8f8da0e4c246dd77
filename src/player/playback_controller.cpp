// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/playback_controller.h"

#include "platform/file_names.h"
#include "platform/file_probe.h"
#include "player/slide_display.h"
#include "player/typed_number.h"
#include "slides/slide_list_model.h"

#include <QItemSelectionModel>

namespace vantaloop {

PlaybackController::PlaybackController(SlideListModel *list, QItemSelectionModel *selection,
                                       QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_selection(selection)
{
    // A periodic precise timer keeps the show's pace whatever each slide costs.
    m_timer.setTimerType(Qt::PreciseTimer);
    // One second, matching the initial timer text "1".
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PlaybackController::timerTick);
    // Rows are numbers: once the list changes, the shuffled order means other slides.
    const auto listChanged = [this] {
        m_order.listChanged();
    };
    // Rows added through joinEntry shift the current slide; any other insertion leaves the
    // shuffled order stale.
    connect(m_list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                if (!m_joining) {
                    m_order.listChanged();
                    return;
                }
                for (int row = first; row <= last; ++row)
                    entryJoined(row);
            });
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, listChanged);
    connect(m_list, &QAbstractItemModel::rowsMoved, this, listChanged);
    connect(m_list, &QAbstractItemModel::modelReset, this, listChanged);
    connect(m_list, &QAbstractItemModel::layoutChanged, this, listChanged);
}

// The look ahead is redone only on a real change.
void PlaybackController::setShuffle(bool shuffle)
{
    const bool changed = shuffle != m_order.shuffle();
    m_order.setShuffle(shuffle);
    if (changed)
        lookAheadAgain();
}

void PlaybackController::setAtEnd(AtEnd atEnd)
{
    const bool changed = atEnd != m_order.atEnd();
    m_order.setAtEnd(atEnd);
    if (changed)
        lookAheadAgain();
}

void PlaybackController::setRandomSource(ShuffleOrder::RandomSource random)
{
    m_order.setRandomSource(std::move(random));
}

bool PlaybackController::listIsEmpty() const
{
    return m_list->count() < 1;
}

void PlaybackController::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentIndexChanged(index);
}

// Emits even for unchanged text, unlike setIndexText, which records typing silently.
void PlaybackController::writeIndexText(const QString &text)
{
    m_indexText = text;
    emit indexTextChanged(text);
}

void PlaybackController::setPlayState(PlayState state)
{
    if (state == m_playState)
        return;
    m_playState = state;
    emit playStateChanged(state);
}

void PlaybackController::unmarkCurrent()
{
    // The current row may lie past the list's end after removals.
    if (m_currentIndex >= 0 && m_currentIndex < m_list->count())
        m_selection->select(m_list->index(m_currentIndex), QItemSelectionModel::Deselect);
}

void PlaybackController::startPlay(PlayState direction, const std::function<void()> &move)
{
    if (listIsEmpty())
        return;
    setPlayState(direction);
    // The timer stops before the move, so no tick lands between the state change and the first
    // slide.
    m_timer.stop();
    move();
    if (m_display)
        m_display->bringToTop();
    // With a transition the countdown starts once the slide is on screen.
    if (m_transition == TransitionStyle::None)
        m_timer.start();
}

void PlaybackController::playForward()
{
    startPlay(PlayState::Forward, [this] { step(+1, true); });
}

void PlaybackController::playBackward()
{
    startPlay(PlayState::Backward, [this] { step(-1, true); });
}

void PlaybackController::pausePlay()
{
    if (listIsEmpty())
        return;
    // Only a playing show can pause.
    if (m_playState != PlayState::Forward && m_playState != PlayState::Backward)
        return;
    setPlayState(PlayState::Paused);
    m_timer.stop();
}

void PlaybackController::stopPlay()
{
    if (listIsEmpty())
        return;
    setPlayState(PlayState::Stopped);
    m_timer.stop();
    if (m_display)
        m_display->hideWindow();
    unmarkCurrent();
    m_upcomingPath.clear();
    // Emptying m_onScreen makes lookAheadAgain do nothing until a slide is shown again.
    m_onScreen.clear();
    setCurrentIndex(-1);
    // currentIndex -1 reads as 0 in the number box.
    writeIndexText(QStringLiteral("0"));
}

void PlaybackController::step(int delta, bool startOver)
{
    const int next = m_order.stepTarget(m_list->count(), m_currentIndex, delta, startOver);
    if (next < 0) {
        // The end of the list, where the show stops: the slide stays on screen.
        if (m_playState == PlayState::Forward || m_playState == PlayState::Backward) {
            setPlayState(PlayState::Paused);
            m_timer.stop();
        }
        return;
    }
    unmarkCurrent();
    setCurrentIndex(next);
    showCurrentSlide();
}

void PlaybackController::stepNext()
{
    if (listIsEmpty())
        return;
    // No startOver: where the show stops at the end, Next goes no further.
    step(+1);
    if (m_display)
        m_display->bringToTop();
}

void PlaybackController::stepPrevious()
{
    if (listIsEmpty())
        return;
    step(-1);
    if (m_display)
        m_display->bringToTop();
}

void PlaybackController::timerTick()
{
    if (listIsEmpty())
        return;
    // Counting from the slide on screen, the next count starts when the next one is.
    if (m_transition != TransitionStyle::None)
        m_timer.stop();
    // The timer is stopped while paused or stopped, so a tick in those states comes from a direct
    // call; it shows the current slide again.
    if (m_playState == PlayState::Forward)
        step(+1);
    else if (m_playState == PlayState::Backward)
        step(-1);
    else {
        unmarkCurrent();
        showCurrentSlide();
    }
}

void PlaybackController::showCurrentSlide()
{
    // Every way out restarts the countdown, so with a transition an invalid row or a missing file
    // does not stall the show: the next tick steps past it.
    if (m_currentIndex < 0 || m_currentIndex >= m_list->count()) {
        restartCountdown();
        return;
    }
    const QString path = m_list->path(m_currentIndex);
    if (!platform::isOrdinaryFile(path)) {
        restartCountdown();
        return;
    }
    // With no display the slide counts as shown at once.
    if (!m_display) {
        slideShown(path);
        restartCountdown();
        return;
    }
    // A picture that cannot be decoded is passed over like a missing file: the
    // label, the mark and the number change only once the picture is on screen.
    m_display->showPicture(path, [this, path](bool shown) {
        if (shown)
            slideShown(path);
        restartCountdown();
    });
}

// Without a transition the timer runs on periodically and needs no restart; QTimer::start restarts
// a running timer.
void PlaybackController::restartCountdown()
{
    if (m_transition != TransitionStyle::None &&
        (m_playState == PlayState::Forward || m_playState == PlayState::Backward))
        m_timer.start();
}

void PlaybackController::setDisplay(SlideDisplay *display)
{
    m_display = display;
    if (m_display)
        m_display->setTransition(m_transition, m_transitionMs);
}

void PlaybackController::setTransition(TransitionStyle style, int milliseconds)
{
    m_transition = style;
    m_transitionMs = milliseconds;
    if (m_display)
        m_display->setTransition(style, milliseconds);
    // A show already playing goes on at the pace it now counts by.
    if (m_playState == PlayState::Forward || m_playState == PlayState::Backward)
        m_timer.start();
}

void PlaybackController::slideShown(const QString &path)
{
    // The list may have changed while the picture was loading. The current slide's row
    // counts, not the one it had: a picture that joined in front moved it on.
    const int index = m_currentIndex;
    // The path check drops a result whose row now holds another file, or whose slide is no longer
    // current.
    if (index < 0 || index >= m_list->count() || m_list->path(index) != path)
        return;
    m_fileLabel = platform::displayFileName(path);
    emit fileLabelChanged(m_fileLabel);
    const QModelIndex entry = m_list->index(index);
    // NoUpdate moves the current index without touching the selection; Select then marks the
    // entry, the previous one having been unmarked before the move.
    m_selection->setCurrentIndex(entry, QItemSelectionModel::NoUpdate);
    m_selection->select(entry, QItemSelectionModel::Select);
    writeIndexText(QString::number(index + 1));

    m_onScreen = path;
    // Before slideOnScreen and prefetch, so both see this slide's look ahead.
    lookAhead(index);
    emit slideOnScreen(index, path);
    prefetch();
}

void PlaybackController::lookAhead(int index)
{
    const PlayOrder::Ahead ahead =
        m_order.ahead(m_list->count(), index, m_playState == PlayState::Backward);
    m_upcomingPath = ahead.tickShowsNext ? m_list->path(ahead.next) : QString();
    m_decodeAhead = ahead.decode;
}

void PlaybackController::prefetch()
{
    // With fewer than two rows nothing can come ahead.
    if (!m_display || m_list->count() < 2)
        return;
    QStringList upcoming;
    for (const int row : std::as_const(m_decodeAhead))
        upcoming.append(m_list->path(row));
    m_display->prefetch(upcoming);
}

void PlaybackController::lookAheadAgain()
{
    // Only while a slide is on screen: otherwise its showing works it out.
    if (m_onScreen.isEmpty() || m_currentIndex < 0 || m_currentIndex >= m_list->count() ||
        m_list->path(m_currentIndex) != m_onScreen)
        return;
    const QString before = m_upcomingPath;
    lookAhead(m_currentIndex);
    // An unchanged upcoming slide needs neither signal nor prefetch.
    if (m_upcomingPath != before) {
        emit upcomingChanged(m_upcomingPath);
        prefetch();
    }
}

void PlaybackController::goToSlide()
{
    if (listIsEmpty())
        return;
    // "3" in a list of 5 gives n = 2, row 2; "2.5" gives 1.5, row 1; anything outside the list
    // puts the current number back in the box, and the current slide is shown again.
    const double n = readTypedNumber(m_indexText) - 1;
    if (n > -1 && n < m_list->count()) {
        unmarkCurrent();
        setCurrentIndex(int(n));
    } else {
        writeIndexText(QString::number(m_currentIndex + 1));
    }
    showCurrentSlide();
}

void PlaybackController::applyDisplayTime()
{
    double n = readTypedNumber(m_timerText);
    // "0" becomes 1 with the box rewritten; "90" becomes 65 with the slider at 10; "30" keeps 30
    // but the slider stops at 10; "4.7" gives slider 4 and an interval of 4000 ms.
    if (n < MinSeconds) {
        n = MinSeconds;
        m_timerText = QString::number(MinSeconds);
        emit timerTextChanged(m_timerText);
        setSliderValue(MinSeconds);
    } else if (n > MaxSeconds) {
        n = MaxSeconds;
        m_timerText = QString::number(MaxSeconds);
        emit timerTextChanged(m_timerText);
        setSliderValue(SliderMax);
    } else if (n > SliderMax) {
        setSliderValue(SliderMax);
    } else {
        setSliderValue(int(n));
    }
    setShowInterval(int(n) * 1000);
}

// The slider's value is taken as it is, with no clamping.
void PlaybackController::takeTimeFromSlider(int seconds)
{
    m_sliderValue = seconds;
    m_timerText = QString::number(seconds);
    emit timerTextChanged(m_timerText);
    setShowInterval(seconds * 1000);
}

void PlaybackController::showEntry(int row)
{
    // A row outside the list becomes -1: the box shows 0 and showCurrentSlide only restarts the
    // countdown.
    setCurrentIndex(row >= 0 && row < m_list->count() ? row : -1);
    writeIndexText(QString::number(m_currentIndex + 1));
    showCurrentSlide();
}

void PlaybackController::playFrom(int row)
{
    startPlay(PlayState::Forward, [this, row] {
        unmarkCurrent();
        showEntry(row);
    });
}

void PlaybackController::entriesRemoved()
{
    const int count = m_list->count();
    // With 5 rows left, current 7 becomes 4; with none left, -1.
    if (m_currentIndex >= count)
        setCurrentIndex(count - 1);
    if (m_currentIndex == -1)
        m_timer.stop();
    writeIndexText(QString::number(m_currentIndex + 1));
}

void PlaybackController::listCleared()
{
    writeIndexText(QString());
}

bool PlaybackController::joinEntry(const QString &path)
{
    // The flag is set only around addPath, so only the insertion made here shifts the current
    // slide instead of leaving the order stale.
    m_joining = true;
    const bool added = m_list->addPath(path);
    m_joining = false;
    return added;
}

void PlaybackController::entryJoined(int row)
{
    m_order.joined(row);
    // A row after the current one moves nothing.
    if (m_currentIndex < row)
        return;
    // Current 3 (box "4") with a row joining at 2 becomes 4 (box "5"); a box holding other text,
    // such as one being typed, is left alone.
    const bool numberShown = m_indexText == QString::number(m_currentIndex + 1);
    setCurrentIndex(m_currentIndex + 1);
    if (numberShown)
        writeIndexText(QString::number(m_currentIndex + 1));
}

void PlaybackController::setSliderValue(int value)
{
    m_sliderValue = value;
    emit sliderValueChanged(value);
}

void PlaybackController::setShowTime(int seconds)
{
    m_timerText = QString::number(seconds);
    emit timerTextChanged(m_timerText);
    applyDisplayTime();
}

void PlaybackController::setShowInterval(int milliseconds)
{
    // QTimer::setInterval restarts an active timer, so it is skipped when nothing changes.
    if (m_timer.interval() != milliseconds)
        m_timer.setInterval(milliseconds);
}

} // namespace vantaloop

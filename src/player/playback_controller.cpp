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
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PlaybackController::timerTick);
    // Rows are numbers: once the list changes, the shuffled order means other slides.
    const auto listChanged = [this] {
        m_shuffleFresh = false;
    };
    connect(m_list, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                if (!m_joining) {
                    m_shuffleFresh = false;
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

void PlaybackController::setShuffle(bool shuffle)
{
    const bool changed = shuffle != m_shuffleOn;
    m_shuffleOn = shuffle;
    m_shuffleFresh = false;
    if (changed)
        lookAheadAgain();
}

void PlaybackController::setAtEnd(AtEnd atEnd)
{
    const bool changed = atEnd != m_atEnd;
    m_atEnd = atEnd;
    if (changed)
        lookAheadAgain();
}

void PlaybackController::setRandomSource(ShuffleOrder::RandomSource random)
{
    m_shuffle = ShuffleOrder(std::move(random));
    m_shuffleFresh = false;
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
    if (m_currentIndex >= 0 && m_currentIndex < m_list->count())
        m_selection->select(m_list->index(m_currentIndex), QItemSelectionModel::Deselect);
}

void PlaybackController::playForward()
{
    if (listIsEmpty())
        return;
    setPlayState(PlayState::Forward);
    m_timer.stop();
    step(+1, true);
    if (m_display)
        m_display->bringToTop();
    if (m_transition == TransitionStyle::None)
        m_timer.start();
}

void PlaybackController::playBackward()
{
    if (listIsEmpty())
        return;
    setPlayState(PlayState::Backward);
    m_timer.stop();
    step(-1, true);
    if (m_display)
        m_display->bringToTop();
    if (m_transition == TransitionStyle::None)
        m_timer.start();
}

void PlaybackController::pausePlay()
{
    if (listIsEmpty())
        return;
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
    m_onScreen.clear();
    setCurrentIndex(-1);
    writeIndexText(QStringLiteral("0"));
}

void PlaybackController::followShuffle()
{
    const int count = m_list->count();
    if (!m_shuffleFresh || m_shuffle.count() != count) {
        m_shuffle.restart(count, m_currentIndex);
        m_shuffleFresh = true;
    } else if (m_shuffle.current() != m_currentIndex) {
        if (m_currentIndex >= 0)
            m_shuffle.jumpTo(m_currentIndex);
        else
            m_shuffle.restart(count, -1);
    }
}

int PlaybackController::stepTarget(int delta, bool startOver)
{
    const int count = m_list->count();
    // With no slide on screen there is no end to pass.
    const bool wraps = startOver || m_atEnd == AtEnd::Restart || m_currentIndex < 0;
    if (!m_shuffleOn) {
        const int next = m_currentIndex + delta;
        if (next >= count)
            return wraps ? 0 : -1;
        if (next < 0)
            return wraps ? count - 1 : -1;
        return next;
    }
    followShuffle();
    if (delta > 0 || m_currentIndex < 0)
        return m_shuffle.atRoundEnd() && !wraps ? -1 : m_shuffle.next();
    if (const int before = m_shuffle.previous(); before >= 0)
        return before;
    if (!wraps)
        return -1;
    // Before the first slide played, back goes on in list order.
    const int before = (m_currentIndex - 1 + count) % count;
    m_shuffle.playBefore(before);
    return before;
}

void PlaybackController::step(int delta, bool startOver)
{
    const int next = stepTarget(delta, startOver);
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
    if (m_currentIndex < 0 || m_currentIndex >= m_list->count()) {
        restartCountdown();
        return;
    }
    const QString path = m_list->path(m_currentIndex);
    if (!platform::isOrdinaryFile(path)) {
        restartCountdown();
        return;
    }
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
    if (index < 0 || index >= m_list->count() || m_list->path(index) != path)
        return;
    m_fileLabel = platform::displayFileName(path);
    emit fileLabelChanged(m_fileLabel);
    const QModelIndex entry = m_list->index(index);
    m_selection->setCurrentIndex(entry, QItemSelectionModel::NoUpdate);
    m_selection->select(entry, QItemSelectionModel::Select);
    writeIndexText(QString::number(index + 1));

    m_onScreen = path;
    lookAhead(index);
    emit slideOnScreen(index, path);
    prefetch(index);
}

void PlaybackController::lookAhead(int index)
{
    // The slides a tick or a step will most likely want next are decoded ahead, the
    // next in the play direction first. Where the show stops at the end, that one is
    // still decoded (Play starts over) though no tick will show it.
    const int count = m_list->count();
    const bool backward = m_playState == PlayState::Backward;
    m_ahead = -1;
    m_behind = -1;
    bool endsHere = false;
    if (count > 1 && m_shuffleOn) {
        followShuffle();
        const int next = m_shuffle.peekNext();
        const int before = m_shuffle.peekPrevious();
        m_ahead = backward ? before : next;
        m_behind = backward ? next : before;
        endsHere = !backward && m_shuffle.atRoundEnd();
    } else if (count > 1) {
        const int direction = backward ? -1 : 1;
        m_ahead = (index + direction + count) % count;
        endsHere = index + direction < 0 || index + direction >= count;
        if (count > 2)
            m_behind = (index - direction + count) % count;
    }
    const bool shownNext =
        m_ahead >= 0 && m_ahead != index && !(endsHere && m_atEnd == AtEnd::Stop);
    m_upcomingPath = shownNext ? m_list->path(m_ahead) : QString();
}

void PlaybackController::prefetch(int index)
{
    if (!m_display || m_list->count() < 2)
        return;
    QStringList upcoming;
    for (const int row : {m_ahead, m_behind}) {
        if (row >= 0 && row != index)
            upcoming.append(m_list->path(row));
    }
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
    if (m_upcomingPath != before) {
        emit upcomingChanged(m_upcomingPath);
        prefetch(m_currentIndex);
    }
}

void PlaybackController::goToSlide()
{
    if (listIsEmpty())
        return;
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

void PlaybackController::takeTimeFromSlider(int seconds)
{
    m_sliderValue = seconds;
    m_timerText = QString::number(seconds);
    emit timerTextChanged(m_timerText);
    setShowInterval(seconds * 1000);
}

void PlaybackController::showEntry(int row)
{
    setCurrentIndex(row >= 0 && row < m_list->count() ? row : -1);
    writeIndexText(QString::number(m_currentIndex + 1));
    showCurrentSlide();
}

void PlaybackController::playFrom(int row)
{
    if (listIsEmpty())
        return;
    setPlayState(PlayState::Forward);
    m_timer.stop();
    unmarkCurrent();
    showEntry(row);
    if (m_display)
        m_display->bringToTop();
    if (m_transition == TransitionStyle::None)
        m_timer.start();
}

void PlaybackController::entriesRemoved()
{
    const int count = m_list->count();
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
    m_joining = true;
    const bool added = m_list->addPath(path);
    m_joining = false;
    return added;
}

void PlaybackController::entryJoined(int row)
{
    if (m_shuffleFresh)
        m_shuffle.insert(row);
    if (m_currentIndex < row)
        return;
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
    if (m_timer.interval() != milliseconds)
        m_timer.setInterval(milliseconds);
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/play_order.h"
#include "player/show_settings.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QItemSelectionModel;

namespace vantaloop {

class SlideDisplay;
class SlideListModel;

enum class PlayState { Stopped = 0, Forward = 1, Paused = 2, Backward = 3 };

// Turns the slide list into a timed show: owns the current slide, the play state and
// the show timer, and keeps the number box, the path label and the list's marked
// entry in step with the slide shown. The setup window binds its boxes to the text
// properties here; the controller itself holds no widget.
class PlaybackController : public QObject {
    Q_OBJECT

public:
    static constexpr int MinSeconds = 1;
    static constexpr int MaxSeconds = 65;
    static constexpr int SliderMax = 10;

    PlaybackController(SlideListModel *list, QItemSelectionModel *selection,
                       QObject *parent = nullptr);

    void setDisplay(SlideDisplay *display);

    // How slides replace each other on the display. With a transition, a slide's show
    // time counts from the moment its picture is on screen, the transition over, so
    // every slide is seen for the whole time however long its decode and transition
    // took; without one the timer keeps its even pace.
    void setTransition(TransitionStyle style, int milliseconds);
    TransitionStyle transition() const { return m_transition; }

    // The play order and what happens after the last slide. Shuffled, a step goes to
    // the next slide of the shuffled order and Back retraces the order played; turned
    // off, the show goes on in list order from the slide on screen. Stopping at the
    // end, a playing show pauses on its last slide (its first, played backward), and
    // Next and Previous go no further; Play and Back start it over.
    void setShuffle(bool shuffle);
    bool shuffle() const { return m_order.shuffle(); }
    void setAtEnd(AtEnd atEnd);
    AtEnd atEnd() const { return m_order.atEnd(); }
    // random: where the shuffled order takes its random numbers (tests give their own).
    void setRandomSource(ShuffleOrder::RandomSource random);

    int currentIndex() const { return m_currentIndex; }
    PlayState playState() const { return m_playState; }

    // txtIndex: what the number box holds. The window reports typing with
    // setIndexText; indexTextChanged fires only when the controller rewrites it.
    QString indexText() const { return m_indexText; }
    void setIndexText(const QString &text) { m_indexText = text; }
    // The slide a tick will show after the one on screen, in the play order and
    // direction: empty when the show ends there, or when no slide is on screen.
    QString upcomingPath() const { return m_upcomingPath; }
    // lblFile: the path of the last slide shown.
    QString fileLabel() const { return m_fileLabel; }
    // txtTimer and sldBar: the show time as typed, and the slider mirroring it.
    QString timerText() const { return m_timerText; }
    void setTimerText(const QString &text) { m_timerText = text; }
    int sliderValue() const { return m_sliderValue; }

    const QTimer &showTimer() const { return m_timer; }
    // The show timer's interval. Changing it restarts a running countdown, so a new
    // time is felt at once; setting the same interval again does not.
    void setShowInterval(int milliseconds);
    // The show time as if typed in the box and entered (the command line's).
    void setShowTime(int seconds);

public slots:
    void playForward();
    void playBackward();
    void pausePlay();
    void stopPlay();
    void stepNext();
    void stepPrevious();
    void timerTick();
    void showCurrentSlide();
    void goToSlide();
    void applyDisplayTime();
    // The user moved the slider: its value becomes the show time.
    void takeTimeFromSlider(int seconds);
    // A double-click on an entry: it becomes the current slide (-1 for none) and is
    // shown; the play state is kept, so a running show goes on from there.
    void showEntry(int row);
    // The show plays forward from the entry at row, shown at once.
    void playFrom(int row);
    // Entries were removed from the list: a current slide beyond its end becomes the
    // last one, and with none left the show timer stops (the play state is kept).
    void entriesRemoved();
    // The list was cleared after a stop: the number box is emptied.
    void listCleared();
    // A picture joins the list while the show goes on: it takes its sorted place, the
    // slide on screen stays the current one (its number moves with it), and a shuffled
    // show plays the newcomer in the rest of its round. False when the list is full.
    bool joinEntry(const QString &path);

signals:
    void currentIndexChanged(int index);
    void playStateChanged(vantaloop::PlayState state);
    void indexTextChanged(const QString &text);
    void fileLabelChanged(const QString &text);
    void timerTextChanged(const QString &text);
    void sliderValueChanged(int value);
    // A slide's picture is on screen: its list row and its path (upcomingPath is
    // already the slide after it).
    void slideOnScreen(int index, const QString &path);
    // The slide a tick will show next changed while the one on screen stayed (the play
    // order or the end of the list was chosen anew).
    void upcomingChanged(const QString &path);

private:
    bool listIsEmpty() const;
    void setCurrentIndex(int index);
    void writeIndexText(const QString &text);
    void setPlayState(PlayState state);
    void unmarkCurrent();
    // The three ways of starting play: the state, the first slide (move), the window
    // brought up and the countdown started.
    void startPlay(PlayState direction, const std::function<void()> &move);
    // Moves by one slide; startOver: past the end of the list even when the show
    // stops there.
    void step(int delta, bool startOver = false);
    // What comes after the slide at index (upcomingPath, what is decoded ahead).
    void lookAhead(int index);
    void prefetch();
    // The same again for the slide on screen, after a choice that changes it.
    void lookAheadAgain();
    // The steps of showing a slide that wait until its picture is on screen.
    void slideShown(const QString &path);
    void entryJoined(int row);
    void setSliderValue(int value);
    // Counting from the slide on screen: the show time starts again now.
    void restartCountdown();

    SlideListModel *m_list;
    QItemSelectionModel *m_selection;
    SlideDisplay *m_display = nullptr;
    QTimer m_timer;
    PlayOrder m_order;
    bool m_joining = false; // rows inserted now keep the current slide
    TransitionStyle m_transition = TransitionStyle::None;
    int m_transitionMs = DefaultTransitionMs;
    int m_currentIndex = -1;
    PlayState m_playState = PlayState::Stopped;
    QString m_indexText;
    QString m_fileLabel = QStringLiteral("File Name");
    QString m_upcomingPath;
    QString m_onScreen;       // the slide on screen, while one is
    QList<int> m_decodeAhead; // the rows worth decoding after the slide on screen
    QString m_timerText = QStringLiteral("1");
    int m_sliderValue = 1;
};

} // namespace vantaloop

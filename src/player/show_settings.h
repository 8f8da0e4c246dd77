// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/transition.h"

#include <QObject>
#include <QString>
#include <optional>

class QSettings;

namespace vantaloop {

namespace platform {
class UserPrompts;
}

// What a show does after its last slide: start again from the first (as it always
// did), or stay on the last one.
enum class AtEnd { Restart, Stop };

// The show's own choices, beside the setup window's: the play order, the end of the
// list, the captions over the picture and the change from slide to slide. All off, the
// show plays as it always did.
struct ShowChoices {
    bool shuffle = false;
    AtEnd atEnd = AtEnd::Restart;
    bool captions = false;
    TransitionStyle transition = TransitionStyle::None;
    int transitionMs = DefaultTransitionMs;
    // The show screen by its name; none, or one not connected: the primary screen.
    QString screen{};
    bool watch = false; // pictures that appear in the list's folders join it

    bool operator==(const ShowChoices &) const = default;
};

// Choices the command line makes for one run; those it leaves unset stay as kept.
struct ShowOverrides {
    std::optional<bool> shuffle;
    std::optional<AtEnd> atEnd;
    std::optional<bool> captions;
    std::optional<TransitionStyle> transition{};
    std::optional<int> transitionMs{};
    // A screen's name (or, on the command line, its number from 1).
    std::optional<QString> screen{};
    std::optional<bool> watch{}; // a default, so the older three-value lists stay whole

    bool operator==(const ShowOverrides &) const = default;
};

// The names of the end-of-list choices on the command line and in the settings file.
QString atEndName(AtEnd atEnd);
std::optional<AtEnd> atEndFromName(const QString &name);

// The show's choices in effect, and those kept between runs in the user's settings.
// The user's choices (the Show Settings dialog, the captions key) are kept; the
// command line's apply to this run only. A value in the settings file that the program
// cannot read stands for the default. Where the store cannot be written, the choice
// holds for this run and the user is told, once until a choice is kept again.
class ShowSettings : public QObject {
    Q_OBJECT

public:
    // store: where the choices are kept; none keeps nothing between runs. prompts:
    // who tells the user that a choice could not be kept.
    explicit ShowSettings(QSettings *store, platform::UserPrompts *prompts = nullptr,
                          QObject *parent = nullptr);

    const ShowChoices &choices() const { return m_choices; }

    // The user's choice: in effect at once, and kept. Only what the user changed is
    // written, so a choice the command line made for this run is not kept unasked.
    void choose(const ShowChoices &choices);
    void toggleCaptions();
    void chooseScreen(const QString &name);
    // The command line's choices, for this run only.
    void overrideForRun(const ShowOverrides &overrides);

signals:
    void choicesChanged(const vantaloop::ShowChoices &choices);

private:
    void apply(const ShowChoices &choices);
    void sayNotKept();

    QSettings *m_store;
    platform::UserPrompts *m_prompts;
    ShowChoices m_choices;
    bool m_notKeptSaid = false;
};

} // namespace vantaloop

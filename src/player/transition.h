// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

namespace vantaloop {

// How one slide gives way to the next: a hard cut (as it always did), the new picture
// fading in over the old, or the old fading out to black and the new in from it.
enum class TransitionStyle { None, Crossfade, ThroughBlack };

// The names of the styles on the command line and in the settings file.
QString transitionName(TransitionStyle style);
std::optional<TransitionStyle> transitionFromName(const QString &name);

// How long a transition lasts, in milliseconds.
inline constexpr int MinTransitionMs = 100;
inline constexpr int MaxTransitionMs = 2000;
inline constexpr int DefaultTransitionMs = 500;
// Seconds as typed ("0.5", "2"), to milliseconds within the range; none for anything
// else.
std::optional<int> transitionTimeFromText(const QString &seconds);

// The two pictures of a transition as they stand on the screen: each the whole image
// window's content, with the window's place and size (logical pixels, the images at
// the screen's device pixel ratio).
struct TransitionScene {
    QImage from;
    QRect fromRect;
    QImage to;
    QRect toRect;

    // The window that covers both while the transition runs.
    QRect area() const { return fromRect.united(toRect); }
};

// Draws the frame at progress (0: the old picture alone, 1: the new one alone) into a
// painter whose origin is the top-left of the scene's area. What neither picture
// covers is black, the window's background. Where the pictures overlap a crossfade
// mixes them; where one stands alone it fades to or from black.
void paintTransitionFrame(QPainter &painter, TransitionStyle style, qreal progress,
                          const TransitionScene &scene);

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/shown_part.h"
#include "player/presentation.h"
#include "player/slide_display.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace vantaloop {

class DecodingPool;
class ImageViewer;

// The borderless window the slides appear in. It holds only the viewer. The picture
// takes its size from the view size and its place on the show screen from the position
// code each time a picture has been loaded; the window is the part of that place on the
// show screen, the viewer the whole place inside it, so a picture larger than the
// screen never reaches another screen.
class ImageWindow : public QWidget, public SlideDisplay {
    Q_OBJECT

public:
    explicit ImageWindow(DecodingPool *pool, QWidget *parent = nullptr);

    ImageViewer *viewer() const { return vwrImage; }

    int viewSize() const { return m_viewSize; }
    // Applies a view size at once; the place waits for the next picture.
    void setViewSize(int code);
    int positionCode() const { return m_positionCode; }
    // Read at the next placement; out of range means no position is chosen.
    void setPositionCode(int code) { m_positionCode = code; }
    QPoint lastPlacement() const { return m_lastPlacement; }
    // Where the picture stands on the desktop, by the view size and the position code:
    // it may reach beyond the show screen, the window itself never does.
    QRect picturePlace() const;
    // The show screen's area on the desktop, where every placement is computed. A window
    // on screen moves to the new area at once (its screen was taken away, or another
    // chosen), in the same place there; a hidden one waits for the next picture.
    void setShowArea(const QRect &area);
    QRect showArea() const { return m_showArea; }

    void placeImageWindow();

    void showPicture(const QString &path, std::function<void(bool shown)> done) override;
    void prefetch(const QStringList &paths) override;
    void bringToTop() override;
    void hideWindow() override;
    void setTransition(TransitionStyle style, int milliseconds) override;

    // A transition is on screen: the window covers what is seen of the old picture and
    // of the new one, and takes the new one's alone when it ends.
    bool inTransition() const { return m_transitionFrames.isActive(); }

    // A blank pointer over the window, while the show wants it out of the way.
    void setPointerHidden(bool hidden);

    // The caption drawn over the bottom of the picture as far as the screen shows it, on a
    // translucent band; none for no lines. It never changes the window's size or place.
    // Screen readers hear it as the window's name.
    void setCaption(const QStringList &lines);
    QWidget *captionBand() const { return m_captionBand; }

signals:
    // The pointer moved over the window, to this screen position.
    void pointerMoved(QPoint globalPosition);
    // The picture at path took its place: what the window shows of it (in its own
    // pixels) is what the audience sees. Comes before the show hears it is on screen.
    void seenChanged(const QString &path, const QRect &part);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void finishShowing(bool shown);
    void placeCaption();
    // Where the picture the viewer holds goes: its size by the view size, its place by
    // the position code on the screen.
    QRect placement();
    // Puts the picture at place: the window takes the part of it on the show screen.
    void putPicture(const QRect &place);
    // What the window shows of the viewer, in the viewer's coordinates.
    QRect viewerSeen() const;
    // The placement rule for the next picture, as the decoder takes it.
    ShownPlace nextPlace() const;
    QRect showScreen() const;
    // The picture on screen stays as it is and the new one takes over from it.
    void startTransition(const QRect &target);
    void advanceTransition();
    // The window takes the new picture's place; done: the show hears it is on screen.
    void endTransition(bool done);

    ImageViewer *vwrImage;
    QWidget *m_captionBand;
    std::function<void(bool)> m_pending;
    QWidget *m_transitionView;
    TransitionStyle m_transition = TransitionStyle::None;
    int m_transitionMs = DefaultTransitionMs;
    TransitionScene m_scene; // from: the picture on screen when the next was asked for
    QRect m_target;          // the picture's place when the transition ends
    QTimer m_transitionFrames;
    QElapsedTimer m_transitionClock;
    int m_viewSize = presentation::AutoSize;
    int m_positionCode = presentation::Center;
    QPoint m_lastPlacement;
    QSize m_placeSize; // the picture's place's: the viewer's, or a fixed size kept
    QRect m_showArea;
};

} // namespace vantaloop

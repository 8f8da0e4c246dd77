// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/image_window.h"

#include "imaging/picture_decoder.h"
#include "player/image_viewer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace vantaloop {

namespace {

// The caption's text in white on a dark band that lets the picture show through: it
// reads on any picture. Its size follows the screen's, not the picture's.
class CaptionBand : public QWidget {
public:
    explicit CaptionBand(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("captionBand"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setText(const QString &text)
    {
        m_text = text;
        setVisible(!text.isEmpty());
        update();
    }
    QString text() const { return m_text; }

    // A 40th of the screen's height, in the screen's logical pixels (so in device
    // pixels it grows with the screen's scale), never smaller than a readable 12.
    static QFont captionFont(const QScreen *screen)
    {
        QFont font;
        font.setPixelSize(qMax(12, screen->geometry().height() / 40));
        return font;
    }
    int bandHeight() const { return QFontMetrics(font()).height() * 3 / 2; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 150));
        painter.setPen(Qt::white);
        const int margin = QFontMetrics(font()).averageCharWidth();
        const QRect room = rect().adjusted(margin, 0, -margin, 0);
        const QString shown =
            QFontMetrics(font()).elidedText(m_text, Qt::ElideMiddle, room.width());
        painter.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    QString m_text;
};

// Draws a transition's frames over the whole window, above the viewer.
class TransitionView : public QWidget {
public:
    explicit TransitionView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("transitionView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void showFrame(const TransitionScene &scene, TransitionStyle style, qreal progress)
    {
        m_scene = &scene;
        m_style = style;
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_scene)
            return;
        QPainter painter(this);
        paintTransitionFrame(painter, m_style, m_progress, *m_scene);
    }

private:
    const TransitionScene *m_scene = nullptr;
    TransitionStyle m_style = TransitionStyle::None;
    qreal m_progress = 0;
};

} // namespace

ImageWindow::ImageWindow(DecodingPool *pool, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , vwrImage(new ImageViewer(pool, this))
    , m_captionBand(new CaptionBand(this))
    , m_transitionView(new TransitionView(this))
{
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(tr("View Image"));
    vwrImage->setObjectName(QStringLiteral("vwrImage"));
    vwrImage->move(0, 0);
    move(0, 0);
    // Keys reach the show when the window is clicked; the pointer is followed without a
    // button held (the viewer passes its moves on to the window).
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    setMouseTracking(true);
    vwrImage->setMouseTracking(true);
    connect(vwrImage, &ImageViewer::pictureLoaded, this, [this] {
        if (m_transition == TransitionStyle::None || m_scene.from.isNull() || !isVisible()) {
            m_scene = {};
            placeImageWindow();
            finishShowing(true);
            return;
        }
        startTransition(placement());
    });
    // Frames at the screen's pace, each drawn for the time it is shown.
    m_transitionFrames.setTimerType(Qt::PreciseTimer);
    connect(&m_transitionFrames, &QTimer::timeout, this, &ImageWindow::advanceTransition);
    connect(vwrImage, &ImageViewer::pictureFailed, this,
            [this](const QString &path, const QString &error) {
                qCWarning(lcDecoding, "passed over %s: %s", qPrintable(path), qPrintable(error));
                m_scene = {};
                finishShowing(false);
            });
    connect(vwrImage, &ImageViewer::pictureClicked, this, &ImageWindow::bringToTop);
    connect(vwrImage, &ImageViewer::pictureDoubleClicked, this, [this] {
        vwrImage->setSmoothScaling(true);
        bringToTop();
    });
}

void ImageWindow::setViewSize(int code)
{
    if (code < 0 || code >= presentation::ViewSizeCount)
        return;
    m_viewSize = code;
    // The picture's place keeps its top-left; "Auto Zise" keeps the earlier size too,
    // until the next picture.
    if (code == presentation::AutoSize) {
        vwrImage->setAutoSize(true);
    } else {
        const QSize size = presentation::fixedViewSize(code);
        vwrImage->resize(size);
        putPicture(QRect(picturePlace().topLeft(), size));
        vwrImage->setAutoSize(false);
    }
}

void ImageWindow::placeImageWindow()
{
    setVisible(true);
    putPicture(placement());
}

QRect ImageWindow::picturePlace() const
{
    return {vwrImage->mapToGlobal(QPoint(0, 0)), m_placeSize};
}

void ImageWindow::putPicture(const QRect &place)
{
    m_placeSize = place.size();
    const QRect window = presentation::imageWindowRect(showScreen(), place);
    setGeometry(window);
    vwrImage->move(place.topLeft() - window.topLeft());
    // What the window shows of the viewer is decoded, if the part held does not cover
    // it. A move by other hands (a window manager) needs nothing: the viewer moves with
    // the window, which shows no more of it than before.
    vwrImage->followPlace();
    emit seenChanged(vwrImage->picturePath(), vwrImage->seenPart());
}

QRect ImageWindow::viewerSeen() const
{
    return vwrImage->rect().intersected(rect().translated(-vwrImage->pos()));
}

QRect ImageWindow::placement()
{
    if (m_viewSize == presentation::AutoSize) {
        vwrImage->setAutoSize(true);
        vwrImage->setDisplayMode(ImageViewer::NaturalSizeMode);
    }
    const QSize windowSize = m_viewSize == presentation::AutoSize
                                 ? vwrImage->size()
                                 : presentation::fixedViewSize(m_viewSize);
    m_lastPlacement = nextPlace().windowPosition(windowSize);
    return {m_lastPlacement, windowSize};
}

QRect ImageWindow::showScreen() const
{
    return m_showArea.isValid() ? m_showArea : QGuiApplication::primaryScreen()->geometry();
}

ShownPlace ImageWindow::nextPlace() const
{
    const std::optional<platform::ScreenPlace> place = presentation::screenPlace(m_positionCode);
    return place ? ShownPlace::on(showScreen(), *place)
                 : ShownPlace::keptAt(m_lastPlacement, showScreen());
}

void ImageWindow::setShowArea(const QRect &area)
{
    // A kept place (no position chosen) keeps its place on the screen, not the desktop.
    if (m_showArea.isValid() && area.isValid())
        m_lastPlacement += area.topLeft() - m_showArea.topLeft();
    m_showArea = area;
    if (!isVisible() || !area.isValid())
        return;
    m_lastPlacement =
        presentation::imageWindowPosition(area, m_placeSize, m_positionCode, m_lastPlacement);
    putPicture(QRect(m_lastPlacement, m_placeSize));
    // The caption's size follows the new screen's.
    placeCaption();
}

void ImageWindow::showPicture(const QString &path, std::function<void(bool)> done)
{
    // A transition still running gives way at once; the show has moved past its slide.
    if (inTransition())
        endTransition(false);
    m_pending = std::move(done);
    // The picture on screen as it is drawn, for the next one to take over from: what the
    // window shows of it, never more.
    const QRect seen = viewerSeen();
    const bool from = m_transition != TransitionStyle::None && isVisible() &&
                      !vwrImage->picture().isNull() && !seen.isEmpty();
    m_scene.from = from ? vwrImage->grab(seen).toImage() : QImage();
    m_scene.fromRect = from ? seen.translated(vwrImage->mapToGlobal(QPoint(0, 0))) : QRect();
    vwrImage->setShownPlace(nextPlace());
    vwrImage->setPicturePath(path);
}

void ImageWindow::setTransition(TransitionStyle style, int milliseconds)
{
    m_transition = style;
    m_transitionMs = std::clamp(milliseconds, MinTransitionMs, MaxTransitionMs);
    if (style == TransitionStyle::None && inTransition())
        endTransition(true);
}

void ImageWindow::startTransition(const QRect &target)
{
    // The new picture is decoded, fitted and drawn before the first frame, so no frame
    // waits for it: the part of it the window will show.
    const QRect shown = presentation::imageWindowRect(showScreen(), target);
    m_scene.to =
        shown.isEmpty() ? QImage() : vwrImage->grab(shown.translated(-target.topLeft())).toImage();
    m_scene.toRect = shown;
    m_target = target;
    const QRect area = m_scene.area();
    setGeometry(area);
    m_transitionView->setGeometry(QRect(QPoint(0, 0), area.size()));
    m_transitionView->show();
    m_transitionView->raise();
    m_transitionClock.start();
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const qreal hertz = shownOn->refreshRate() > 0 ? shownOn->refreshRate() : 60;
    m_transitionFrames.start(qMax(1, qRound(1000 / hertz)));
    advanceTransition();
}

void ImageWindow::advanceTransition()
{
    const qreal progress = qreal(m_transitionClock.elapsed()) / m_transitionMs;
    if (progress >= 1) {
        endTransition(true);
        return;
    }
    static_cast<TransitionView *>(m_transitionView)->showFrame(m_scene, m_transition, progress);
}

void ImageWindow::endTransition(bool done)
{
    m_transitionFrames.stop();
    // The window takes its place before the last frame goes, so the new picture is
    // never seen anywhere else.
    putPicture(m_target);
    m_transitionView->hide();
    m_scene = {};
    if (done)
        finishShowing(true);
    else
        m_pending = {};
}

void ImageWindow::finishShowing(bool shown)
{
    if (auto done = std::exchange(m_pending, {}))
        done(shown);
}

void ImageWindow::prefetch(const QStringList &paths)
{
    vwrImage->setShownPlace(nextPlace());
    vwrImage->prefetch(paths);
}

void ImageWindow::bringToTop()
{
    raise();
}

void ImageWindow::setPointerHidden(bool hidden)
{
    if (hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

void ImageWindow::setCaption(const QStringList &lines)
{
    auto *band = static_cast<CaptionBand *>(m_captionBand);
    band->setText(lines.join(QStringLiteral("   \u00b7   ")));
    placeCaption();
    // Screen readers hear the caption as the window's new name (setAccessibleName
    // sends QAccessible::NameChanged).
    setAccessibleName(lines.join(QStringLiteral(", ")));
}

void ImageWindow::placeCaption()
{
    auto *band = static_cast<CaptionBand *>(m_captionBand);
    if (band->text().isEmpty())
        return;
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    band->setFont(CaptionBand::captionFont(shownOn));
    const int height = qMin(band->bandHeight(), this->height());
    band->setGeometry(0, this->height() - height, width(), height);
    band->raise();
}

void ImageWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCaption();
}

void ImageWindow::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ImageWindow::hideWindow()
{
    vwrImage->cancelLoading();
    if (inTransition())
        endTransition(false);
    m_pending = {};
    hide();
}

} // namespace vantaloop

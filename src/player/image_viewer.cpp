// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/image_viewer.h"

#include "imaging/picture_decoder.h"
#include "picture/shown_part.h"
#include "player/animation_player.h"
#include "player/presentation.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace vantaloop {

ImageViewer::ImageViewer(DecodingPool *pool, QWidget *parent)
    : QWidget(parent)
    , m_loader(pool)
    , m_animation(std::make_unique<AnimationPlayer>())
{
    // Not marked opaque, though it paints every pixel: Qt moves an opaque widget by
    // copying its pixels and then paints it alone, as if nothing stood above it, so a
    // caption band shown in the same turn as the move would be painted over.
    setAccessibleName(tr("Picture"));
    connect(&m_loader, &PictureLoader::loaded, this, &ImageViewer::takePicture);
    connect(&m_loader, &PictureLoader::failed, this, &ImageViewer::pictureFailed);
    connect(&m_loader, &PictureLoader::refitted, this,
            [this](const QString &path, const DecodedPicture &picture) {
                // A refit asked for before the view changed again is no use.
                if (path != m_path || m_refitFit != decodeSize())
                    return;
                m_picture = picture.image;
                m_part = picture.part;
                m_wholePixels = picture.pixelSize();
                m_shownFit = m_refitFit;
                playAnimation(picture);
                update();
                // The viewer may have moved again while this was decoded.
                followPlace();
            });
    connect(m_animation.get(), &AnimationPlayer::frameChanged, this, [this](const QImage &frame) {
        // Frames come at the first frame's size in device pixels, drawn as it is.
        const qreal ratio = m_picture.devicePixelRatio();
        m_picture = frame;
        m_picture.setDevicePixelRatio(ratio);
        update();
    });
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::playAnimation(const DecodedPicture &picture)
{
    if (picture.animated)
        m_animation->start(picture.source, m_shownFit);
    else
        m_animation->stop();
}

QSize ImageViewer::decodeSize() const
{
    return m_autoSize ? QSize() : devicePixels(size(), devicePixelRatioF());
}

std::optional<ShownPlace> ImageViewer::decodePlace() const
{
    return m_autoSize ? m_shownPlace : std::nullopt;
}

QSize ImageViewer::naturalSize() const
{
    return vantaloop::naturalSize(m_wholePixels, m_picture.devicePixelRatio());
}

void ImageViewer::setPicturePath(const QString &path)
{
    m_requestedFit = decodeSize();
    m_loader.request(path, m_requestedFit, devicePixelRatioF(), decodePlace());
}

void ImageViewer::prefetch(const QStringList &paths)
{
    m_loader.prefetch(paths, decodeSize(), devicePixelRatioF(), decodePlace());
}

void ImageViewer::refit(const std::optional<ShownPlace> &shown)
{
    m_refitFit = decodeSize();
    m_loader.refit(m_path, m_refitFit, devicePixelRatioF(), shown);
}

ShownPlace ImageViewer::placeNow() const
{
    // Nothing of the viewer is seen beyond its window, nor off the screens.
    const QRect seen =
        window()->geometry().intersected(QGuiApplication::primaryScreen()->virtualGeometry());
    return ShownPlace::keptAt(mapToGlobal(QPoint(0, 0)), seen);
}

void ImageViewer::followPlace()
{
    if (m_part.isNull() || !m_autoSize || !isVisible())
        return;
    const ShownPlace here = placeNow();
    if (!m_part.contains(shownPart(m_wholePixels, m_picture.devicePixelRatio(), here)))
        refit(here);
}

QRect ImageViewer::seenPart() const
{
    if (m_picture.isNull())
        return {};
    // Where the whole picture is drawn in the viewer: at its own size from the top-left,
    // or fitted to the view.
    const qreal ratio = m_picture.devicePixelRatio();
    const QRectF drawn = m_autoSize && m_displayMode == NaturalSizeMode
                             ? QRectF(QPointF(0, 0), QSizeF(m_wholePixels) / ratio)
                             : presentation::fittedRect(m_naturalSize, size(), ratio);
    const QRect shown(mapFromGlobal(window()->geometry().topLeft()), window()->size());
    return seenPixels(m_naturalSize, drawn, QRectF(shown.intersected(rect())));
}

QImage ImageViewer::wholePicture() const
{
    if (m_part.isNull())
        return m_picture;
    DecodedPicture whole = decodePicture(m_path, {}, m_picture.devicePixelRatio());
    if (!whole.ok()) {
        qCWarning(lcDecoding, "%s: %s", qPrintable(m_path), qPrintable(whole.error));
        return m_picture;
    }
    whole.image.setDevicePixelRatio(m_picture.devicePixelRatio());
    return whole.image;
}

void ImageViewer::takePicture(const QString &path, const DecodedPicture &picture)
{
    m_path = path;
    m_picture = picture.image;
    m_part = picture.part;
    m_wholePixels = picture.pixelSize();
    m_naturalSize = picture.naturalSize;
    m_shownFit = m_requestedFit;
    playAnimation(picture);
    if (m_autoSize)
        resize(naturalSize());
    setAccessibleDescription(path);
    update();
    emit pictureLoaded();
}

void ImageViewer::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on && !m_picture.isNull())
        resize(naturalSize());
    // A part of a picture is not the picture to fit into a view.
    if (!on && !m_part.isNull())
        refit(std::nullopt);
    update();
}

void ImageViewer::setDisplayMode(int mode)
{
    m_displayMode = mode;
    update();
}

void ImageViewer::setSmoothScaling(bool on)
{
    m_smoothScaling = on;
    update();
}

QSize ImageViewer::sizeHint() const
{
    return m_picture.isNull() ? QSize(1, 1) : naturalSize();
}

QRectF ImageViewer::pictureRect() const
{
    // The picture carries the device pixel ratio it was decoded for: at natural size
    // that lays it one picture pixel to a device pixel.
    if (m_autoSize && m_displayMode == NaturalSizeMode)
        return {QPointF(m_part.topLeft()) / m_picture.devicePixelRatio(),
                m_picture.deviceIndependentSize()};
    return presentation::fittedRect(m_picture.size(), size(), m_picture.devicePixelRatio());
}

void ImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new fixed size shows the picture on screen fitted to it at once, from a
    // decode at that size rather than a blurry enlargement of the earlier one.
    if (!m_autoSize && !m_path.isEmpty() && m_shownFit != decodeSize())
        refit(std::nullopt);
}

void ImageViewer::hideEvent(QHideEvent *event)
{
    // A picture no one sees does not move.
    m_animation->stop();
    QWidget::hideEvent(event);
}

void ImageViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Of a picture larger than the screen only the part it shows is held, and only what
    // is seen is painted: the viewer may be far larger than its window. Black stands
    // where the part does not reach (a device pixel beyond a picture that does not
    // divide by the screen's ratio) and, in a fixed view, until the picture fitted to it
    // comes.
    painter.fillRect(event->rect(), Qt::black);
    if (m_picture.isNull() || (!m_part.isNull() && !m_autoSize))
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_smoothScaling);
    painter.drawImage(pictureRect(), m_picture);
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pictureClicked();
    QWidget::mousePressEvent(event);
}

void ImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit pictureDoubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/image_window.h"

#include "imaging/picture_decoder.h"
#include "player/image_viewer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace vantaloop {

ImageWindow::ImageWindow(DecodingPool *pool, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , vwrImage(new ImageViewer(pool, this))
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
        placeImageWindow();
        finishShowing(true);
    });
    connect(vwrImage, &ImageViewer::pictureFailed, this,
            [this](const QString &path, const QString &error) {
                qCWarning(lcDecoding, "passed over %s: %s", qPrintable(path), qPrintable(error));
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
    if (code == presentation::AutoSize) {
        resize(vwrImage->size());
        vwrImage->setAutoSize(true);
    } else {
        resize(presentation::fixedViewSize(code));
        vwrImage->resize(size());
        vwrImage->setAutoSize(false);
    }
}

void ImageWindow::placeImageWindow()
{
    setVisible(true);
    if (m_viewSize == presentation::AutoSize) {
        vwrImage->setAutoSize(true);
        vwrImage->setDisplayMode(ImageViewer::NaturalSizeMode);
        resize(vwrImage->size());
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    m_lastPlacement =
        presentation::imageWindowPosition(screen, size(), m_positionCode, m_lastPlacement);
    move(m_lastPlacement);
}

void ImageWindow::showPicture(const QString &path, std::function<void(bool)> done)
{
    m_pending = std::move(done);
    vwrImage->setPicturePath(path);
}

void ImageWindow::finishShowing(bool shown)
{
    if (auto done = std::exchange(m_pending, {}))
        done(shown);
}

void ImageWindow::prefetch(const QStringList &paths)
{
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

void ImageWindow::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ImageWindow::hideWindow()
{
    vwrImage->cancelLoading();
    m_pending = {};
    hide();
}

} // namespace vantaloop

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
    , m_viewer(new ImageViewer(pool, this))
{
    setObjectName(QStringLiteral("frmImage"));
    setWindowTitle(tr("View Image"));
    m_viewer->setObjectName(QStringLiteral("vwrImage"));
    m_viewer->move(0, 0);
    move(0, 0);
    // Keys reach the show when the window is clicked; the pointer is followed without a
    // button held (the viewer passes its moves on to the window).
    setFocusPolicy(Qt::ClickFocus);
    setFocus();
    setMouseTracking(true);
    m_viewer->setMouseTracking(true);
    connect(m_viewer, &ImageViewer::pictureLoaded, this, [this] {
        placeImageWindow();
        finishShowing(true);
    });
    connect(m_viewer, &ImageViewer::pictureFailed, this,
            [this](const QString &path, const QString &error) {
                qCWarning(lcDecoding, "passed over %s: %s", qPrintable(path), qPrintable(error));
                finishShowing(false);
            });
    connect(m_viewer, &ImageViewer::pictureClicked, this, &ImageWindow::bringToTop);
    connect(m_viewer, &ImageViewer::pictureDoubleClicked, this, [this] {
        m_viewer->setSmoothScaling(true);
        bringToTop();
    });
}

void ImageWindow::setViewSize(int code)
{
    if (code < 0 || code >= presentation::ViewSizeCount)
        return;
    m_viewSize = code;
    if (code == presentation::AutoSize) {
        resize(m_viewer->size());
        m_viewer->setAutoSize(true);
    } else {
        resize(presentation::fixedViewSize(code));
        m_viewer->resize(size());
        m_viewer->setAutoSize(false);
    }
}

void ImageWindow::placeImageWindow()
{
    setVisible(true);
    if (m_viewSize == presentation::AutoSize) {
        m_viewer->setAutoSize(true);
        m_viewer->setDisplayMode(ImageViewer::NaturalSizeMode);
        resize(m_viewer->size());
    }
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    m_lastPlacement =
        presentation::imageWindowPosition(screen, size(), m_positionCode, m_lastPlacement);
    move(m_lastPlacement);
}

void ImageWindow::showPicture(const QString &path, std::function<void(bool)> done)
{
    m_pending = std::move(done);
    m_viewer->setPicturePath(path);
}

void ImageWindow::finishShowing(bool shown)
{
    if (auto done = std::exchange(m_pending, {}))
        done(shown);
}

void ImageWindow::prefetch(const QStringList &paths)
{
    m_viewer->prefetch(paths);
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
    m_viewer->cancelLoading();
    m_pending = {};
    hide();
}

} // namespace vantaloop

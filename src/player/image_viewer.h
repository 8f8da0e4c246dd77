// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/picture_loader.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

namespace vantaloop {

class AnimationPlayer;

// Shows one picture. With auto-size on it takes the picture's own size and draws it
// at that size; with auto-size off it keeps the size it is given and draws the
// picture fitted inside: larger pictures are scaled down keeping their proportions,
// smaller ones stay at their own size; either way centred on black. Pictures decode
// off the UI thread, at the size they will be shown at. On a scaled screen a picture
// is shown one picture pixel per device pixel: its natural size is its pixel size
// divided by the device pixel ratio, and a fixed size is filled in device pixels.
// A moving picture (GIF, WebP, JPEG XL) plays while it is shown, and stops when another picture
// comes or the viewer is hidden.
class ImageViewer : public QWidget {
    Q_OBJECT

public:
    // The display mode that draws the picture at its natural size from the top-left.
    static constexpr int NaturalSizeMode = 3;

    // Decodes through pool, the process's.
    explicit ImageViewer(DecodingPool *pool, QWidget *parent = nullptr);
    ~ImageViewer() override;

    // Starts loading the picture: pictureLoaded or pictureFailed follows, at once
    // when it was decoded ahead. A failure keeps the earlier picture.
    void setPicturePath(const QString &path);
    // Where the pictures asked for from now on will be shown at their own size (the
    // window's place): only the part of each that can be seen there is decoded and
    // kept. None: whole pictures.
    void setShownPlace(const std::optional<ShownPlace> &shown) { m_shownPlace = shown; }
    // The viewer or its window moved: when only a part of the picture on screen is held
    // and it does not cover what the window shows now, that is decoded.
    void followPlace();
    // The picture asked for last will not be shown.
    void cancelLoading() { m_loader.cancel(); }
    void prefetch(const QStringList &paths);
    PictureLoader &loader() { return m_loader; }
    AnimationPlayer &animation() { return *m_animation; }

    QString picturePath() const { return m_path; }
    // The picture's own size in pixels, also when it is shown smaller.
    QSize pictureSize() const { return m_naturalSize; }
    // What is drawn: the picture, fitted when the view is smaller (in device pixels),
    // or the part of it that can be seen.
    const QImage &picture() const { return m_picture; }
    // Where picture() lies in the whole picture, in its pixels; null when it is whole.
    QRect picturePart() const { return m_part; }
    // What the viewer's window shows of the picture, in the picture's own pixels (its
    // natural size), fitted or not: what the audience sees of it. Empty for none.
    QRect seenPart() const;
    // The whole picture on screen as it is shown (for printing): decoded again when
    // only a part of it is held; the part when the file can no longer be decoded.
    QImage wholePicture() const;

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode);
    // Smooth resampling when a picture is scaled down; on from the start.
    bool smoothScaling() const { return m_smoothScaling; }
    void setSmoothScaling(bool on);

    QSize sizeHint() const override;

signals:
    void pictureLoaded();
    void pictureFailed(const QString &path, const QString &error);
    // The user clicked the picture.
    void pictureClicked();
    // The user double-clicked the picture.
    void pictureDoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What a picture is decoded for: its own size, or the view's device pixels; and at
    // its own size, the place it is shown at.
    QSize decodeSize() const;
    std::optional<ShownPlace> decodePlace() const;
    // The size auto-size gives the viewer: the picture's natural size in logical units.
    QSize naturalSize() const;
    void takePicture(const QString &path, const DecodedPicture &picture);
    // Asks for the picture on screen again, for the view as it is now.
    void refit(const std::optional<ShownPlace> &shown);
    // Where the viewer lies, and what its window shows, as a place the decoder takes.
    ShownPlace placeNow() const;
    void playAnimation(const DecodedPicture &picture);
    QRectF pictureRect() const;

    PictureLoader m_loader;
    std::unique_ptr<AnimationPlayer> m_animation;
    QImage m_picture;
    QRect m_part;        // where m_picture lies in the whole; null when whole
    QSize m_wholePixels; // the whole picture's size in pixels
    QSize m_naturalSize;
    QString m_path;
    QSize m_requestedFit; // the device size the picture asked for last is decoded for
    QSize m_shownFit;     // the device size the picture on screen was decoded for
    std::optional<ShownPlace> m_shownPlace; // for the pictures asked for
    QSize m_refitFit;                       // the device size the refit asked for last is for
    bool m_autoSize = true;
    int m_displayMode = NaturalSizeMode;
    bool m_smoothScaling = true;
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <stop_token>

namespace vantaloop {

// The bytes of a picture file, refused (Unreadable, TooLarge) as a decode would be.
DecodeFailure readPictureFile(const QString &path, QByteArray &bytes);

// Whether the start of the file at path is that of a picture in a format told by its
// content (any but those only Qt's readers know): for a file the user names, whatever
// its name says.
bool startsLikePicture(const QString &path);

// Decodes the picture at path, its format taken from the content rather than the
// name (PCX included), turned as its orientation tag says and into sRGB as its colour
// profile says. With fitInto valid, a larger picture comes back scaled down to fit
// it, proportions kept (JPEG is decoded at a reduced scale to begin with); a smaller
// one stays at its own size. A drawing (SVG), which has no pixels of its own, is
// rendered at its nominal size times scale (the screen's device pixel ratio), fitted
// the same way. A pure function, safe to run off the UI thread. Once stop is asked
// for, the decode ends early (Stopped) where it can: JPEG between lines, the others
// before they start. At its own size (fitInto invalid), a still picture keeps only the
// part keep names (DecodedPicture::part): JPEG decodes little more than that part, the
// other formats decode whole and keep the part.
DecodedPicture decodePicture(const QString &path, QSize fitInto = {}, qreal scale = 1,
                             const std::stop_token &stop = {}, const KeptPart &keep = {});

// The same for a file's bytes already read, under the given memory limit.
DecodedPicture decodePictureData(const QByteArray &data, QSize fitInto = {},
                                 qint64 limit = DecodeLimitBytes, qreal scale = 1,
                                 const std::stop_token &stop = {}, const KeptPart &keep = {});

} // namespace vantaloop

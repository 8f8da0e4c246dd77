// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "picture/shown_part.h"

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <chrono>
#include <optional>
#include <stop_token>

// What both platforms' DecoderHelpers do around a helper's work.
namespace vantaloop::sandbox {

// A decode about to go to a helper: the picture's file, open (the helper gets its
// descriptor or handle), the request's bytes and when the answer is due.
struct HelperDecode {
    QFile file;
    QByteArray request;
    std::chrono::steady_clock::time_point deadline;
};

// Opens path and writes the request; the failure instead when no helper is needed for
// it: stopped already, unreadable, too large a file. waitScale stretches the time the
// file's size gives (decodeSeconds).
std::optional<DecodedPicture> prepareDecode(const QString &path, QSize fitInto, qreal scale,
                                            const std::stop_token &stop,
                                            const std::optional<ShownPlace> &shown,
                                            double waitScale, HelperDecode &decode);

// A moving picture keeps its file's bytes for its further frames, read here from the
// file the helper was given.
void keepMovingSource(DecodedPicture &picture, QFile &file);

} // namespace vantaloop::sandbox

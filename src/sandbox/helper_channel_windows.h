// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sandbox/decoder_protocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <optional>
#include <windows.h>

// The Windows transport between the program and a decoding helper: length-prefixed
// messages on a pair of anonymous pipes (the helper's standard input and output), a
// handle beside each as a number (the file, duplicated into the helper by the program;
// the pixels' section, duplicated out of it), and a picture's pixels in a section of the
// paging file that the program maps.
namespace vantaloop::sandbox {

struct WindowsPacket {
    QByteArray bytes;
    quint64 handle = 0; // a handle in the receiver's process (the program: in the helper's)
};

// Writes one packet; false when the other side has gone.
bool writePacket(HANDLE pipe, QByteArrayView bytes, quint64 handle = 0);
// The next packet, waiting for it; nothing when the other side has gone or sent more
// than a message may hold.
std::optional<WindowsPacket> readPacket(HANDLE pipe);
// Whether a whole packet waits in pipe, so reading it cannot block; nothing when the
// pipe is broken.
std::optional<bool> packetWaiting(HANDLE pipe);

// A section of bytes bytes for a picture's pixels, mapped writable at *bits; null when
// it cannot be made.
HANDLE newPixelSection(qint64 bytes, uchar **bits);
// A picture over the pixels in section, laid out as layout says, without a copy: a
// copy-on-write view, unmapped when the picture goes. Null when the section does not
// hold the bytes the layout takes. A section keeps its size, so the picture can never
// lie past it.
QImage mapPixelSection(HANDLE section, const PixelLayout &layout);

} // namespace vantaloop::sandbox

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "sandbox/decoder_protocol.h"

#include <QByteArray>

// What a decoding helper does on every platform, between reading a request and sending
// its reply.
namespace vantaloop::sandbox {

// Room beside the memory rule for what a decode holds outside its count: the libraries'
// code and tables, threads' stacks, the allocator's arenas.
inline constexpr qint64 MemoryHeadroom = qint64(768) << 20;

// Decodes a small picture of every format read through a library or a plugin, so that
// everything a decode loads (plugins, fonts, the libraries' lazily made tables) is
// loaded before the helper shuts itself in.
void loadEverything();

// The picture request asks for, from its file's bytes, as decodePicture gives it; an
// allocation refused (the helper's memory limit) is NoMemory.
DecodedPicture decodeRequested(const QByteArray &bytes, const DecodeRequest &request);

// The reply that describes picture: its pixels' layout on a success (their memory goes
// beside it).
DecodeReply replyFor(const DecodedPicture &picture);

} // namespace vantaloop::sandbox

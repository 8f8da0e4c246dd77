// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "sandbox/decoder_protocol.h"
#include "sandbox/helper_decode.h"

namespace vantaloop::sandbox {

// Returns a failure to report at once, or nothing when decode holds the open file, the encoded
// request and the deadline. The stop check comes first, so a stopped decode never opens the file.
std::optional<DecodedPicture> prepareDecode(const QString &path, QSize fitInto, qreal scale,
                                            const std::stop_token &stop,
                                            const std::optional<ShownPlace> &shown,
                                            double waitScale, HelperDecode &decode)
{
    if (stop.stop_requested())
        return decodeFailed(DecodeFailure::Stopped);
    // A non-empty result from openForReading counts as failure.
    if (!platform::openForReading(decode.file, path).isEmpty())
        return decodeFailed(DecodeFailure::Unreadable);
    const qint64 size = decode.file.size();
    // The file's bytes are part of what the decode holds.
    if (size > DecodeLimitBytes)
        return decodeFailed(DecodeFailure::TooLarge);
    DecodeRequest request;
    request.fitInto = fitInto;
    request.scale = scale;
    // The shown place travels only when there is no box to fit into, that is, for a picture at its
    // own size.
    request.shown = fitInto.isValid() ? std::nullopt : shown;
    decode.request = encodeRequest(request);
    // For example, if decodeSeconds gave 4 and waitScale were 0.5, the deadline would be 2000 ms
    // from now.
    decode.deadline =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(qint64(double(decodeSeconds(size)) * 1000 * waitScale));
    return std::nullopt;
}

void keepMovingSource(DecodedPicture &picture, QFile &file)
{
    // Only an animated picture keeps its raw bytes, read again from the start. If the seek fails,
    // source is left as it was.
    if (picture.animated && file.seek(0))
        picture.source = file.readAll();
}

} // namespace vantaloop::sandbox

// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/zlib_data.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace vantaloop {

Inflated inflated(QByteArrayView data, bool gzip, qsizetype cap, QByteArray &out)
{
    z_stream stream{};
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
        return Inflated::Broken;
    // zlib takes its input as non-const bytes, but does not write to them.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(std::min<qsizetype>(data.size(), UINT_MAX));
    out.resize(std::min<qsizetype>(cap, qsizetype(64) * 1024));
    qsizetype produced = 0;
    Inflated result = Inflated::Broken;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= cap) {
                result = Inflated::Longer;
                break;
            }
            out.resize(std::min<qsizetype>(cap, out.size() * 2));
        }
        // cap is at most INT_MAX, so what is left always fits zlib's counts.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = uInt(out.size() - produced);
        const int status = inflate(&stream, Z_NO_FLUSH);
        produced = out.size() - qsizetype(stream.avail_out);
        if (status == Z_STREAM_END) {
            result = Inflated::Whole;
            break;
        }
        // Room runs out: grown above. Anything else that stops inflate short of the end
        // (the input ran out, broken data) is damage.
        const bool needsRoom = (status == Z_OK || status == Z_BUF_ERROR) && stream.avail_out == 0;
        if (!needsRoom && (status != Z_OK || stream.avail_in == 0))
            break;
    }
    inflateEnd(&stream);
    out.truncate(produced);
    return result;
}

bool isGzip(QByteArrayView data)
{
    return data.size() >= 3 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b && data[2] == 8;
}

} // namespace vantaloop

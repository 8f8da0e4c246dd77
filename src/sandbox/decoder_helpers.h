// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/decoded_picture.h"
#include "picture/shown_part.h"

#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

// The program's side of the decoding helpers: pictures decoded in processes of their
// own, so a file that crashes a library, runs it out of memory or never ends costs the
// show one slide, never the show.
namespace vantaloop::sandbox {

// A small pool of decoding helpers (vantaloop-decode --serve), one for each decode under
// way at once, started when first needed and reused for many pictures. A helper that
// crashes, goes past its limits, breaks the protocol or gives no answer in time
// (decodeSeconds of the file's size, times waitScale) is ended by its process id and
// replaced; its picture fails with the reason. A stop request ends the helper's work at
// once (the helper is ended and replaced: a new one starts while the user looks at the
// next picture). Every helper ends when the pool goes, and with the program (they
// follow their parent). Thread-safe: decode is called from the decoding threads.
class DecoderHelpers {
public:
    // program: the helper's binary; waitScale stretches the time a picture may take
    // (tests shorten it).
    explicit DecoderHelpers(const QString &program = defaultProgram(), double waitScale = 1);
    ~DecoderHelpers();
    DecoderHelpers(const DecoderHelpers &) = delete;
    DecoderHelpers &operator=(const DecoderHelpers &) = delete;

    // vantaloop-decode beside the running program.
    static QString defaultProgram();

    // decodePicture's work done by a helper: the same picture, the same failures, and
    // DecoderStopped or DecoderTimedOut when the helper did not answer. At its own size,
    // shown says where the picture is shown and only the part seen there is kept.
    DecodedPicture decode(const QString &path, QSize fitInto, qreal scale,
                          const std::stop_token &stop, const std::optional<ShownPlace> &shown);

private:
    class Helpers;
    std::unique_ptr<Helpers> m_helpers;
};

} // namespace vantaloop::sandbox

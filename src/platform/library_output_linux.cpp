// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/library_output.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace vantaloop::platform {

namespace {

// The new stream's writes: dropped on a quiet thread, otherwise written whole to the
// descriptor the old stream wrote to.
ssize_t writeUnlessQuiet(void *, const char *buffer, size_t size)
{
    if (threadIsQuiet())
        return ssize_t(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(STDERR_FILENO, buffer + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return done > 0 ? ssize_t(done) : -1;
        done += size_t(written);
    }
    return ssize_t(size);
}

} // namespace

void watchStandardError()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // glibc lets a program set stderr like any variable; every library that writes
        // through it then writes through this stream. The old one stays open.
        const cookie_io_functions_t functions{nullptr, writeUnlessQuiet, nullptr, nullptr};
        FILE *stream = ::fopencookie(nullptr, "w", functions);
        if (!stream)
            return;
        std::setvbuf(stream, nullptr, _IONBF, 0);
        std::fflush(stderr);
        stderr = stream;
    });
}

} // namespace vantaloop::platform

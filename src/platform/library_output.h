// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Some libraries write notes of their own to the standard error stream while they
// work: Debian's libjxl is built with its error trace on, and prints a line for every
// step of a failed decode ("./lib/jxl/decode.cc:1179: frame out of bounds"). The
// program reports each failure itself, once, in its own words; these lines are not
// its to print.
namespace vantaloop::platform {

// Puts the standard error stream under the program's eye, once, at the start of a
// program (before other threads write to it): from then on what a thread writes there
// while it is quiet (QuietThread) is dropped, and the rest goes out as before, unbuffered.
// Raw writes to the descriptor (the sanitizers' reports) are not touched.
void watchStandardError();

// While it lives, what this thread writes to the standard error stream is dropped:
// put around calls into such a library, on every thread it runs on.
class QuietThread {
public:
    QuietThread();
    ~QuietThread();
    QuietThread(const QuietThread &) = delete;
    QuietThread &operator=(const QuietThread &) = delete;
};

// True while the calling thread is quiet.
bool threadIsQuiet();

} // namespace vantaloop::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/library_output.h"

namespace vantaloop::platform {

namespace {
// Guards nest: a library's callback may run inside another quiet call.
thread_local int quietDepth = 0;
} // namespace

QuietThread::QuietThread()
{
    ++quietDepth;
}

QuietThread::~QuietThread()
{
    --quietDepth;
}

bool threadIsQuiet()
{
    return quietDepth > 0;
}

} // namespace vantaloop::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sandbox/decoder_protocol.h"

#include <QtGlobal>

// How a decoding helper shuts itself in, once its libraries are loaded and before it
// reads the first byte of a picture.
namespace vantaloop::sandbox {

// Ends the process when the program that started it (parentPid) ends, and at once when
// it has already. Before anything else.
void followParent(qint64 parentPid);

// Closes every descriptor above keep (the helper's socket). Before anything is loaded,
// so nothing the program left open (a file, a socket) is reachable.
void closeInheritedDescriptors(int keep);

// The confinement, in this order: no new privileges (so no set-user-id program can give
// any back), the address-space limit (addressSpaceBytes above what the process maps
// now; none under AddressSanitizer, which maps terabytes of shadow), Landlock with
// every file access refused where the kernel has it, and the system-call filter.
// Returns what is in force; the filter failing to load ends the helper (a helper
// without it must never decode).
HelperReady confine(qint64 addressSpaceBytes);

// Limits the processor time of the picture about to be decoded to seconds from now:
// SIGXCPU ends the helper at the limit (the program's own clock stands behind it).
void limitProcessorTime(int seconds);

} // namespace vantaloop::sandbox

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/library_output.h"

namespace vantaloop::platform {

// The libraries a Windows build takes (MSYS2's and vcpkg's packagings) are release
// builds, whose error trace is compiled out: there is nothing to keep quiet.
void watchStandardError() {}

} // namespace vantaloop::platform

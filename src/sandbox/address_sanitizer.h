// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// VANTALOOP_ADDRESS_SANITIZER is defined in builds with AddressSanitizer (GCC's macro,
// clang's feature test), whose shadow memory takes terabytes of address space: no
// address-space limit can be set there.
#if defined(__SANITIZE_ADDRESS__)
#define VANTALOOP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTALOOP_ADDRESS_SANITIZER 1
#endif
#endif

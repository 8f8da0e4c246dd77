// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantaloop::testing {

// A drawing with text in a named family and in the default one, to see the fonts a
// drawing is drawn with.
inline constexpr char DrawingWithText[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='60'>"
    "<rect width='160' height='60' fill='white'/>"
    "<text x='4' y='24' font-family='serif' font-size='20'>Serif 20</text>"
    "<text x='4' y='52'>Default text</text></svg>";

} // namespace vantaloop::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The decoding helper's side (vantaloop-decode --serve): the program's decoding, done in
// a process that shuts itself in before it reads a byte of any picture.
namespace vantaloop::sandbox {

// The descriptor a helper finds its socket on.
inline constexpr int HelperSocket = 3;

// Serves the program at parentPid on the socket: loads every decoding library and Qt
// image plugin and draws a small picture of each format, confines itself, says it is
// ready, then decodes one request after another until the program closes the socket
// (or ends: the helper ends with it). Needs the application object. Returns the exit
// status. With the environment variable VANTALOOP_DECODER_TEST_HOOKS set, a file
// starting "vantaloop-test:" followed by crash, hang, memory, open or socket makes the
// helper do that, as a broken or hostile decoder would, and "dav1d:" followed by an
// AVIF decodes it through dav1d: for the program's tests.
int serveDecoding(qint64 parentPid);

} // namespace vantaloop::sandbox

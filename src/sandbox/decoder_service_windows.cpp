// SPDX-License-Identifier: GPL-3.0-or-later
#include "sandbox/decoder_protocol.h"
#include "sandbox/decoder_service.h"
#include "sandbox/decoder_work.h"
#include "sandbox/helper_channel_windows.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <windows.h>

// The Windows helper: the program has put it in a job object (its memory limit, no
// process of its own, ended with the program) before it ran; it reads its requests on
// standard input and answers on standard output.
namespace vantaloop::sandbox {

namespace {

// The bytes of the file handed in with a request (the handle is ours, and closed here).
DecodedPicture decodeFile(HANDLE file, const DecodeRequest &request)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        ::CloseHandle(file);
        return decodeFailed(DecodeFailure::Unreadable);
    }
    if (size.QuadPart > request.limit) {
        ::CloseHandle(file);
        return decodeFailed(DecodeFailure::TooLarge);
    }
    QByteArray bytes(qsizetype(size.QuadPart), Qt::Uninitialized);
    qsizetype read = 0;
    while (read < bytes.size()) {
        DWORD got = 0;
        OVERLAPPED at{};
        at.Offset = DWORD(quint64(read));
        at.OffsetHigh = DWORD(quint64(read) >> 32);
        if (!::ReadFile(file, bytes.data() + read,
                        DWORD(std::min<qsizetype>(bytes.size() - read, 1 << 30)), &got, &at) ||
            got == 0)
            break;
        read += got;
    }
    ::CloseHandle(file);
    bytes.truncate(read); // a file cut short meanwhile decodes as what there is
    return decodeRequested(bytes, request);
}

// Sends the reply to a decode, and its pixels in a section the program takes over.
bool reply(HANDLE pipe, DecodedPicture picture)
{
    DecodeReply answer = replyFor(picture);
    if (!answer.pixels)
        return writePacket(pipe, encodeReply(answer));
    uchar *bits = nullptr;
    const qint64 bytes = answer.pixels->bytes();
    HANDLE section = newPixelSection(bytes, &bits);
    if (!section) {
        answer = {};
        answer.failure = DecodeFailure::NoMemory;
        return writePacket(pipe, encodeReply(answer));
    }
    std::memcpy(bits, picture.image.constBits(), size_t(bytes));
    picture = {};
    ::UnmapViewOfFile(bits);
    // The program duplicates the section out of this process, closing it here.
    return writePacket(pipe, encodeReply(answer), quint64(section));
}

} // namespace

int serveDecoding(qint64 parentPid)
{
    Q_UNUSED(parentPid) // the job ends the helper with the program
    // A crash ends the process at once, without a box for a user to close.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    HANDLE requests = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE replies = ::GetStdHandle(STD_OUTPUT_HANDLE);
    loadEverything();
    HelperReady ready;
    ready.addressSpace = DecodeLimitBytes + MemoryHeadroom;
    if (!writePacket(replies, encodeReady(ready)))
        return 0;
    for (;;) {
        const std::optional<WindowsPacket> packet = readPacket(requests);
        if (!packet)
            break;
        const std::optional<DecodeRequest> request = readRequest(packet->bytes);
        if (!request || packet->handle == 0)
            break;
        if (!reply(replies, decodeFile(HANDLE(packet->handle), *request)))
            break;
    }
    std::_Exit(0);
}

} // namespace vantaloop::sandbox

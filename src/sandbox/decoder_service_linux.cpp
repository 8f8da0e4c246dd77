// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "imaging/shown_part.h"
#include "sandbox/confinement_linux.h"
#include "sandbox/decoder_protocol.h"
#include "sandbox/decoder_service.h"
#include "sandbox/helper_channel_linux.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::sandbox {

namespace {

// Room beside the memory rule for what a decode holds outside its count: the libraries'
// code and tables, threads' stacks, the allocator's arenas.
constexpr qint64 AddressSpaceHeadroom = qint64(768) << 20;

// Decodes a small picture of every format read through a library or a plugin, so that
// everything a decode loads (plugins, fonts, the libraries' lazily made tables) is
// loaded before the helper shuts itself in.
void loadEverything()
{
    QImage sample(8, 8, QImage::Format_ARGB32);
    sample.fill(qRgba(200, 100, 50, 128));
    for (const char *format : {"png", "jpeg", "tiff", "webp", "bmp", "gif", "pcx", "xbm", "ppm"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (writer.write(sample))
            (void)decodePictureData(buffer.data(), QSize(4, 4));
    }
    // Text in a drawing loads the fonts.
    (void)decodePictureData(
        QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                          "<text x='0' y='15' font-size='12'>Ag</text></svg>"));
    QImage text(16, 16, QImage::Format_ARGB32_Premultiplied);
    text.fill(0);
    QPainter painter(&text);
    painter.drawText(0, 12, QStringLiteral("Ag"));
}

// The seconds of processor time one picture may take: the program's wall-clock time
// for it, on every thread the libraries may run.
int processorSeconds(qint64 fileBytes)
{
    return 4 * int(decodeSeconds(fileBytes));
}

DecodedPicture decodeFile(int file, const DecodeRequest &request)
{
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return decodeFailed(DecodeFailure::Unreadable);
    // The file's bytes are part of what the decode holds.
    if (status.st_size > request.limit)
        return decodeFailed(DecodeFailure::TooLarge);
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size));
    qsizetype read = 0;
    while (read < bytes.size()) {
        const ssize_t got = ::pread(file, bytes.data() + read, size_t(bytes.size() - read), read);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += got;
    }
    bytes.truncate(read); // a file cut short meanwhile decodes as what there is
    limitProcessorTime(processorSeconds(read));
    const KeptPart keep = request.shown ? KeptPart([&request](QSize whole) {
        return shownPart(whole, request.scale, *request.shown);
    })
                                        : KeptPart();
    return decodePictureData(bytes, request.fitInto, request.limit, request.scale, {}, keep);
}

// The test hooks: what a decoder broken or taken over by a picture would do.
DecodedPicture testHook(QByteArrayView what)
{
    if (what.startsWith("crash"))
        std::abort();
    if (what.startsWith("hang")) {
        for (volatile bool spinning = true; spinning;) {
        }
    }
    if (what.startsWith("memory")) {
        // More than the address space left: the allocation fails as it would in a
        // library that believed a picture's declared size.
        const std::size_t bytes = std::size_t(DecodeLimitBytes) * 4;
        auto *block = static_cast<char *>(::operator new(bytes));
        std::memset(block, 1, bytes);
        ::operator delete(block);
    }
    if (what.startsWith("open")) {
        // Refused: the picture is passed over like a damaged one.
        const int file = ::open("/etc/passwd", O_RDONLY);
        if (file < 0)
            return decodeFailed(DecodeFailure::Damaged);
        ::close(file);
    }
    if (what.startsWith("socket")) {
        // Ends the helper (SIGSYS).
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (socket >= 0)
            ::close(socket);
    }
    // Got through: the picture says so, which a test takes as the breach it is.
    QImage breach(1, 1, QImage::Format_RGB32);
    breach.fill(Qt::red);
    DecodedPicture through;
    through.image = breach;
    through.naturalSize = breach.size();
    return through;
}

bool hooked(int file, QByteArray &what)
{
    static const bool enabled = qEnvironmentVariableIsSet("VANTALOOP_DECODER_TEST_HOOKS");
    if (!enabled)
        return false;
    char start[32] = {};
    const ssize_t got = ::pread(file, start, sizeof start, 0);
    constexpr QByteArrayView Mark("vantaloop-test:");
    if (got < Mark.size() || !QByteArrayView(start, got).startsWith(Mark))
        return false;
    what = QByteArray(start + Mark.size(), qsizetype(got) - Mark.size());
    return true;
}

// Sends the reply to a decode, and its pixels in sealed shared memory.
bool reply(int socket, DecodedPicture picture)
{
    DecodeReply answer;
    answer.failure = picture.failure;
    answer.naturalSize = picture.naturalSize;
    answer.animated = picture.animated;
    answer.part = picture.part;
    answer.wholeSize = picture.part.isNull() ? QSize() : picture.wholeSize;
    if (!picture.ok()) {
        if (answer.failure == DecodeFailure::None)
            answer.failure = DecodeFailure::Damaged;
        return sendPacket(socket, encodeReply(answer));
    }
    answer.pixels = layoutOf(picture.image);
    uchar *bits = nullptr;
    const qint64 bytes = answer.pixels ? answer.pixels->bytes() : 0;
    OwnedFd memory = newPixelMemory(bytes, &bits);
    if (!memory.valid()) {
        answer = {};
        answer.failure = DecodeFailure::NoMemory;
        return sendPacket(socket, encodeReply(answer));
    }
    std::memcpy(bits, picture.image.constBits(), size_t(bytes));
    picture = {};
    ::munmap(bits, size_t(bytes));
    if (!sealPixelMemory(memory.get()))
        return false;
    const int fds[] = {memory.get()};
    return sendPacket(socket, encodeReply(answer), fds);
}

} // namespace

int serveDecoding(qint64 parentPid)
{
    followParent(parentPid);
    closeInheritedDescriptors(HelperSocket);
    loadEverything();
    const HelperReady ready = confine(DecodeLimitBytes + AddressSpaceHeadroom);
    if (!sendPacket(HelperSocket, encodeReady(ready)))
        return 0;
    for (;;) {
        std::optional<Packet> packet = receivePacket(HelperSocket);
        if (!packet)
            break; // the program closed the socket (or broke the protocol): done
        const std::optional<DecodeRequest> request = readRequest(packet->bytes);
        if (!request || packet->fds.size() != 1)
            break;
        const int file = packet->fds.front().get();
        DecodedPicture picture;
        QByteArray hook;
        try {
            picture = hooked(file, hook) ? testHook(hook) : decodeFile(file, *request);
        } catch (const std::bad_alloc &) {
            picture = decodeFailed(DecodeFailure::NoMemory);
        }
        packet.reset();
        if (!reply(HelperSocket, std::move(picture)))
            break;
    }
    // Straight out: nothing at exit needs running, and a leak check would start a
    // process the filter refuses.
    std::_Exit(0);
}

} // namespace vantaloop::sandbox

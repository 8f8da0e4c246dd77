// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_decoder.h"
#include "sandbox/confinement_linux.h"
#include "sandbox/decoder_protocol.h"
#include "sandbox/decoder_service.h"
#include "sandbox/decoder_work.h"
#include "sandbox/helper_channel_linux.h"

#include <QByteArray>
#include <QImage>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libheif/heif.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaloop::sandbox {

namespace {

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
    return decodeRequested(bytes, request);
}

// Whether libheif here has dav1d among its AV1 decoders.
bool hasDav1d()
{
    const heif_decoder_descriptor *decoders[8] = {};
    const int count = heif_get_decoder_descriptors(heif_compression_AV1, decoders, 8);
    for (int i = 0; i < count; ++i) {
        if (QByteArrayView(heif_decoder_descriptor_get_id_name(decoders[i])) == "dav1d")
            return true;
    }
    return false;
}

// An AVIF's primary image decoded through dav1d, which the program's own decoder leaves
// for libaom since Debian 12's dav1d crashes on some damaged files: the real crash, for
// the tests: a 1 × 1 picture when it decodes. Unsupported when libheif has no dav1d here.
DecodedPicture decodeThroughDav1d(const QByteArray &avif)
{
    if (!hasDav1d())
        return decodeFailed(DecodeFailure::Unsupported);
    const std::unique_ptr<heif_context, void (*)(heif_context *)> context(heif_context_alloc(),
                                                                          heif_context_free);
    heif_image_handle *handle = nullptr;
    if (heif_context_read_from_memory_without_copy(context.get(), avif.constData(),
                                                   size_t(avif.size()), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return decodeFailed(DecodeFailure::Damaged);
    heif_decoding_options *options = heif_decoding_options_alloc();
    options->decoder_id = "dav1d";
    heif_image *image = nullptr;
    const heif_error error = heif_decode_image(handle, &image, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, options);
    heif_decoding_options_free(options);
    heif_image_handle_release(handle);
    if (error.code != heif_error_Ok)
        return decodeFailed(DecodeFailure::Damaged);
    heif_image_release(image);
    DecodedPicture decoded; // decoded: only that is said
    decoded.image = QImage(1, 1, QImage::Format_RGB32);
    decoded.image.fill(Qt::black);
    decoded.naturalSize = decoded.image.size();
    return decoded;
}

// The test hooks: what a decoder broken or taken over by a picture would do.
DecodedPicture testHook(const QByteArray &file)
{
    const QByteArray what = file.mid(file.indexOf(':') + 1);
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
        const int opened = ::open("/etc/passwd", O_RDONLY);
        if (opened < 0)
            return decodeFailed(DecodeFailure::Damaged);
        ::close(opened);
    }
    if (what.startsWith("socket")) {
        // Ends the helper (SIGSYS).
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (socket >= 0)
            ::close(socket);
    }
    if (what.startsWith("dav1d:"))
        return decodeThroughDav1d(what.mid(6));
    // Got through: the picture says so, which a test takes as the breach it is.
    QImage breach(1, 1, QImage::Format_RGB32);
    breach.fill(Qt::red);
    DecodedPicture through;
    through.image = breach;
    through.naturalSize = breach.size();
    return through;
}

// The file's bytes, when the test hooks are on and the file asks for one.
std::optional<QByteArray> hooked(int file)
{
    static const bool enabled = qEnvironmentVariableIsSet("VANTALOOP_DECODER_TEST_HOOKS");
    if (!enabled)
        return std::nullopt;
    QByteArray bytes(qsizetype(1) << 20, Qt::Uninitialized);
    const ssize_t got = ::pread(file, bytes.data(), size_t(bytes.size()), 0);
    if (got <= 0 || !bytes.first(got).startsWith("vantaloop-test:"))
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

// Sends the reply to a decode, and its pixels in sealed shared memory.
bool reply(int socket, DecodedPicture picture)
{
    DecodeReply answer = replyFor(picture);
    if (!answer.pixels)
        return sendPacket(socket, encodeReply(answer));
    uchar *bits = nullptr;
    const qint64 bytes = answer.pixels->bytes();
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
    const HelperReady ready = confine(DecodeLimitBytes + MemoryHeadroom);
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
        try {
            const std::optional<QByteArray> hook = hooked(file);
            picture = hook ? testHook(*hook) : decodeFile(file, *request);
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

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
#include <libheif/heif.h>
#include <memory>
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

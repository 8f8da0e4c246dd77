// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/jxl_decoder.h"

#include "picture/colour.h"
#include "picture/fit.h"
#include "platform/library_output.h"

#include <QThread>
#include <algorithm>
#include <cmath>
#include <jxl/decode.h>
#include <jxl/resizable_parallel_runner.h>
#include <limits>

namespace vantaloop::jxl {

namespace {

// What libjxl holds while it decodes, a pixel, beside the frame it writes. A still
// picture is rendered group by group into the output: measured at about 3 bytes on a
// 24-megapixel lossy photo, counted as 4. An animation is composed on a canvas of
// 32-bit floats: measured at about 16 on a 4-megapixel one, counted as 24.
constexpr qint64 StillBytesPerPixel = 4;
constexpr qint64 AnimationBytesPerPixel = 24;

// The library's work on its runner's threads, quiet there as on the calling thread.
struct QuietJob {
    void *opaque;
    JxlParallelRunInit init;
    JxlParallelRunFunction run;
};

JxlParallelRetCode quietInit(void *job, size_t threads)
{
    const platform::QuietThread quiet;
    const auto *quietJob = static_cast<const QuietJob *>(job);
    return quietJob->init(quietJob->opaque, threads);
}

void quietRun(void *job, uint32_t value, size_t thread)
{
    const platform::QuietThread quiet;
    const auto *quietJob = static_cast<const QuietJob *>(job);
    quietJob->run(quietJob->opaque, value, thread);
}

// JxlResizableParallelRunner with every task quiet; it returns when all have run.
JxlParallelRetCode quietRunner(void *runner, void *opaque, JxlParallelRunInit init,
                               JxlParallelRunFunction run, uint32_t start, uint32_t end)
{
    QuietJob job{opaque, init, run};
    return JxlResizableParallelRunner(runner, &job, quietInit, quietRun, start, end);
}

bool isSrgb(const JxlColorEncoding &encoding)
{
    const bool grey = encoding.color_space == JXL_COLOR_SPACE_GRAY;
    if ((!grey && encoding.color_space != JXL_COLOR_SPACE_RGB) ||
        encoding.white_point != JXL_WHITE_POINT_D65 ||
        (!grey && encoding.primaries != JXL_PRIMARIES_SRGB))
        return false;
    // A pure 2.2 gamma (cjxl takes it from a PNG's gAMA, which ImageMagick writes into
    // every file) is sRGB, as in every format.
    constexpr double Gamma22 = 1 / 2.2;
    return encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB ||
           (encoding.transfer_function == JXL_TRANSFER_FUNCTION_GAMMA &&
            std::abs(encoding.gamma - Gamma22) < 0.0005);
}

// The code points of a colour picture of a high dynamic range, where its primaries
// have one.
std::optional<colour::CodePoints> hdrCodePoints(const JxlColorEncoding &encoding)
{
    if (encoding.color_space != JXL_COLOR_SPACE_RGB ||
        (encoding.transfer_function != JXL_TRANSFER_FUNCTION_PQ &&
         encoding.transfer_function != JXL_TRANSFER_FUNCTION_HLG))
        return std::nullopt;
    // libjxl's numbers for transfers are H.273's; its primaries' are too, but for P3,
    // which H.273 tells apart by the white point.
    const int transfer = int(encoding.transfer_function);
    const bool d65 = encoding.white_point == JXL_WHITE_POINT_D65;
    switch (encoding.primaries) {
    case JXL_PRIMARIES_SRGB:
    case JXL_PRIMARIES_2100:
        if (d65)
            return colour::CodePoints{int(encoding.primaries), transfer};
        return std::nullopt;
    case JXL_PRIMARIES_P3:
        if (d65)
            return colour::CodePoints{12, transfer};
        if (encoding.white_point == JXL_WHITE_POINT_DCI)
            return colour::CodePoints{11, transfer};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

struct Decoder::Library {
    JxlDecoder *decoder = nullptr;
    void *runner = nullptr;
    JxlBasicInfo info{};
    JxlPixelFormat pixels{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage::Format format = QImage::Format_RGBX8888;

    ~Library()
    {
        if (decoder)
            JxlDecoderDestroy(decoder);
        if (runner)
            JxlResizableParallelRunnerDestroy(runner);
    }
};

bool looksLikeJxl(QByteArrayView data)
{
    const JxlSignature signature =
        JxlSignatureCheck(reinterpret_cast<const uint8_t *>(data.data()), size_t(data.size()));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

Decoder::Decoder(QByteArrayView data, qint64 limit, QSize fitInto)
    : m_library(std::make_unique<Library>())
    , m_data(data)
    , m_limit(limit)
    , m_fitInto(fitInto)
{
    // Debian's libjxl traces every failure to the standard error stream; the decode
    // reports it once, in the program's words.
    const platform::QuietThread quiet;
    Library &library = *m_library;
    library.decoder = JxlDecoderCreate(nullptr);
    library.runner = JxlResizableParallelRunnerCreate(nullptr);
    if (!library.decoder || !library.runner) {
        m_failure = DecodeFailure::NoMemory;
        return;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.data());
    if (JxlDecoderSetParallelRunner(library.decoder, quietRunner, library.runner) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(library.decoder, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                       JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(library.decoder, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(library.decoder, bytes, size_t(data.size())) != JXL_DEC_SUCCESS) {
        m_failure = DecodeFailure::Damaged;
        return;
    }
    // The whole file is there: running out of it is damage, not a wait for more.
    JxlDecoderCloseInput(library.decoder);
}

Decoder::~Decoder() = default;

qint64 Decoder::workingBytes() const
{
    const qint64 perPixel =
        m_library->info.have_animation ? AnimationBytesPerPixel : StillBytesPerPixel;
    const qint64 grey = imageBytes(m_size, QImage::Format_Grayscale8);
    const qint64 picture = imageBytes(m_size, m_library->format);
    // A header's size can make the product overflow: such a picture is past every limit,
    // told by a figure that still leaves room to add the file and the fitted copy.
    constexpr qint64 PastEveryLimit = std::numeric_limits<qint64>::max() / 4;
    if (grey > (PastEveryLimit - picture) / perPixel)
        return PastEveryLimit;
    return grey * perPixel + picture;
}

bool Decoder::takeHeader()
{
    Library &library = *m_library;
    JxlBasicInfo &info = library.info;
    if (JxlDecoderGetBasicInfo(library.decoder, &info) != JXL_DEC_SUCCESS || info.xsize == 0 ||
        info.ysize == 0) {
        m_failure = DecodeFailure::Damaged;
        return false;
    }
    const bool sideways = info.orientation >= JXL_ORIENT_TRANSPOSE;
    const quint32 width = sideways ? info.ysize : info.xsize;
    const quint32 height = sideways ? info.xsize : info.ysize;
    // Sides beyond what QSize holds are too large by any rule.
    if (width > quint32(std::numeric_limits<int>::max()) ||
        height > quint32(std::numeric_limits<int>::max())) {
        m_failure = DecodeFailure::TooLarge;
        return false;
    }
    m_size = QSize(int(width), int(height));
    const bool alpha = info.alpha_bits > 0;
    const bool grey = info.num_color_channels == 1;
    library.pixels.num_channels = grey && !alpha ? 1 : 4;
    library.format = grey && !alpha ? QImage::Format_Grayscale8
                     : alpha        ? QImage::Format_RGBA8888
                                    : QImage::Format_RGBX8888;
    const qint64 fitted =
        m_fitInto.isValid() ? imageBytes(fittedSize(m_size, m_fitInto), QImage::Format_ARGB32) : 0;
    if (m_data.size() + workingBytes() + fitted > m_limit) {
        m_failure = DecodeFailure::TooLarge;
        return false;
    }
    if (info.have_animation) {
        const JxlAnimationHeader &animation = info.animation;
        m_showings = int(std::min<quint32>(animation.num_loops, 1000000));
        if (animation.tps_numerator > 0)
            m_msPerTick = 1000.0 * animation.tps_denominator / animation.tps_numerator;
    }
    JxlResizableParallelRunnerSetThreads(
        library.runner,
        std::min<size_t>(JxlResizableParallelRunnerSuggestThreads(info.xsize, info.ysize),
                         size_t(std::max(1, QThread::idealThreadCount()))));
    return true;
}

bool Decoder::takeColours()
{
    Library &library = *m_library;
    // Pictures stored in the library's own colours (lossy ones) are asked of the
    // library in sRGB, but for those whose file's encoding is sRGB by another name or
    // of a high dynamic range: those come in that encoding, as lossless ones do, the
    // first taken as sRGB, the second tone-mapped here. The rest keep the file's
    // colours, which are turned afterwards.
    JxlColorEncoding wanted{};
    wanted.color_space =
        library.info.num_color_channels == 1 ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    wanted.white_point = JXL_WHITE_POINT_D65;
    wanted.primaries = JXL_PRIMARIES_SRGB;
    wanted.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    wanted.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    JxlColorEncoding original{};
    if (JxlDecoderGetColorAsEncodedProfile(library.decoder, nullptr,
                                           JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                           &original) == JXL_DEC_SUCCESS &&
        (isSrgb(original) || hdrCodePoints(original)))
        wanted = original;
    JxlDecoderSetPreferredColorProfile(library.decoder, &wanted);
    JxlColorEncoding data{};
    if (JxlDecoderGetColorAsEncodedProfile(library.decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &data) == JXL_DEC_SUCCESS) {
        if (isSrgb(data))
            return true;
        m_codePoints = hdrCodePoints(data);
        if (m_codePoints)
            return takeDepthForHdr();
    }
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(library.decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                    &size) != JXL_DEC_SUCCESS ||
        size == 0)
        return true;
    QByteArray profile(qsizetype(size), Qt::Uninitialized);
    if (JxlDecoderGetColorAsICCProfile(library.decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<uint8_t *>(profile.data()),
                                       size) == JXL_DEC_SUCCESS)
        m_profile = std::move(profile);
    return true;
}

bool Decoder::takeDepthForHdr()
{
    // Sixteen bits a channel until the picture is tone-mapped: eight bits of PQ band.
    Library &library = *m_library;
    const bool alpha = library.info.alpha_bits > 0;
    library.pixels.data_type = JXL_TYPE_UINT16;
    library.format = alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    // Counted again at that depth, with the fitted copy and the 8-bit one it is
    // tone-mapped into.
    const QSize shown = m_fitInto.isValid() ? fittedSize(m_size, m_fitInto) : m_size;
    const qint64 fitted = m_fitInto.isValid() ? imageBytes(shown, library.format) : 0;
    if (m_data.size() + workingBytes() + fitted + imageBytes(shown, QImage::Format_ARGB32) >
        m_limit) {
        m_failure = DecodeFailure::TooLarge;
        return false;
    }
    return true;
}

bool Decoder::giveOutputBuffer()
{
    Library &library = *m_library;
    m_output = newPicture(m_size, library.format);
    if (m_output.isNull()) {
        m_failure = DecodeFailure::NoMemory;
        return false;
    }
    size_t needed = 0;
    library.pixels.align = size_t(m_output.bytesPerLine());
    if (JxlDecoderImageOutBufferSize(library.decoder, &library.pixels, &needed) !=
            JXL_DEC_SUCCESS ||
        needed > size_t(m_output.sizeInBytes()) ||
        JxlDecoderSetImageOutBuffer(library.decoder, &library.pixels, m_output.bits(),
                                    size_t(m_output.sizeInBytes())) != JXL_DEC_SUCCESS) {
        m_failure = DecodeFailure::Damaged;
        return false;
    }
    return true;
}

Decoder::Stop Decoder::run(bool atFrameHeader)
{
    if (m_failure != DecodeFailure::None)
        return Stop::Failed;
    const platform::QuietThread quiet;
    Library &library = *m_library;
    for (;;) {
        switch (JxlDecoderProcessInput(library.decoder)) {
        case JXL_DEC_BASIC_INFO:
            if (!takeHeader())
                return Stop::Failed;
            break;
        case JXL_DEC_COLOR_ENCODING:
            if (!takeColours())
                return Stop::Failed;
            break;
        case JXL_DEC_FRAME: {
            JxlFrameHeader header{};
            if (JxlDecoderGetFrameHeader(library.decoder, &header) != JXL_DEC_SUCCESS) {
                m_failure = DecodeFailure::Damaged;
                return Stop::Failed;
            }
            m_frameDelayMs = int(std::min(header.duration * m_msPerTick, 3600000.0));
            m_frameStarted = true;
            if (atFrameHeader)
                return Stop::Frame;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            if (!giveOutputBuffer())
                return Stop::Failed;
            break;
        case JXL_DEC_FULL_IMAGE:
            m_frameStarted = false;
            return Stop::Image;
        case JXL_DEC_SUCCESS:
            return Stop::End;
        default: // an error, or the file ending before the picture did
            m_failure = DecodeFailure::Damaged;
            return Stop::Failed;
        }
    }
}

std::optional<Frame> Decoder::nextFrameAsStored()
{
    if (run(false) != Stop::Image)
        return std::nullopt;
    // Kept in the library's R, G, B, A order: turning a large picture into Qt's native
    // order would cost a pass over it (a tenth of the decode); drawing and fitting take
    // either.
    return Frame{std::exchange(m_output, QImage()), m_frameDelayMs, true};
}

void Decoder::toSrgb(QImage &image) const
{
    if (m_codePoints)
        colour::toSrgb(image, *m_codePoints);
    else
        colour::toSrgb(image, m_profile);
}

std::optional<Frame> Decoder::nextFrame()
{
    std::optional<Frame> frame = nextFrameAsStored();
    if (frame)
        toSrgb(frame->image);
    return frame;
}

bool Decoder::hasAnotherFrame()
{
    return m_frameStarted || run(true) == Stop::Frame;
}

DecodedPicture decodeFirstFrame(QByteArrayView data, QSize fitInto, qint64 limit)
{
    Decoder decoder(data, limit, fitInto);
    std::optional<Frame> frame = decoder.nextFrameAsStored();
    if (!frame) {
        // A file that ends before its first picture is damaged too.
        return decodeFailed(decoder.failed() ? decoder.failure() : DecodeFailure::Damaged,
                            decoder.size());
    }
    DecodedPicture result;
    result.naturalSize = frame->image.size();
    // Fitted first, so that the colours of the smaller picture are turned.
    result.image = fitPicture(std::move(frame->image), fitInto);
    decoder.toSrgb(result.image);
    result.animated = decoder.hasAnotherFrame();
    return result;
}

} // namespace vantaloop::jxl

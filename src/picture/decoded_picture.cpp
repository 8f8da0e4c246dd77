// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/decoded_picture.h"

#include "platform/image_memory.h"

#include <QCoreApplication>
#include <atomic>
#include <cstring>
#include <limits>

namespace vantaloop {

Q_LOGGING_CATEGORY(lcDecoding, "vantaloop.decoding")

namespace {

// Free functions have no tr of their own, so these messages are looked up for translation under
// the context PictureDecoder.
QString tr(const char *text)
{
    return QCoreApplication::translate("PictureDecoder", text);
}

// The test fill for fresh memory; -1 when none.
std::atomic<int> freshMemoryFill{-1};

} // namespace

void setFreshMemoryFill(int byte)
{
    freshMemoryFill.store(byte);
}

// Only the low byte of the fill is written, since memset converts it to unsigned char; a null
// image, as a failed allocation gives, has no bits and is left alone.
void applyFreshMemoryFill(QImage &image)
{
    const int byte = freshMemoryFill.load(std::memory_order_relaxed);
    if (byte >= 0 && !image.isNull())
        std::memset(image.bits(), byte, size_t(image.sizeInBytes()));
}

QImage newPicture(QSize size, QImage::Format format)
{
    QImage image = platform::allocateImage(size, format);
    applyFreshMemoryFill(image);
    return image;
}

// Only TooLarge keeps the declared size, as naturalSize; None gives an empty error and a null
// image, so that result's ok() is false.
DecodedPicture decodeFailed(DecodeFailure failure, QSize size)
{
    DecodedPicture result;
    result.failure = failure;
    switch (failure) {
    case DecodeFailure::None:
        break;
    case DecodeFailure::Unreadable:
        result.error = tr("The file cannot be read.");
        break;
    case DecodeFailure::NotAPicture:
        result.error = tr(
            "The file is not a picture in a format Vantaloop reads "
            "(BMP, GIF, JPEG, PCX, XBM, PNG, WebP, TIFF, SVG, HEIC, AVIF, JPEG XL or camera RAW).");
        break;
    case DecodeFailure::Unsupported:
        result.error = tr("The picture is stored in a form of its format that Vantaloop "
                          "cannot read.");
        break;
    case DecodeFailure::Damaged:
        result.error = tr("The picture file is damaged.");
        break;
    case DecodeFailure::TooLarge:
        // An invalid size, such as the default one, gives the message without numbers.
        result.error = size.isValid() ? tr("The picture is too large to show (%1 × %2 pixels).")
                                            .arg(size.width())
                                            .arg(size.height())
                                      : tr("The picture is too large to show.");
        result.naturalSize = size;
        break;
    case DecodeFailure::NoMemory:
        result.error = tr("There is not enough memory to show the picture.");
        break;
    case DecodeFailure::Stopped:
        result.error = tr("Decoding the picture was stopped.");
        break;
    case DecodeFailure::DecoderStopped:
        result.error = tr("The picture's decoder stopped on this file.");
        break;
    case DecodeFailure::DecoderTimedOut:
        result.error = tr("The picture's decoder did not finish this file in time.");
        break;
    }
    return result;
}

qint64 imageBytes(QSize size, QImage::Format format)
{
    // A size with no pixels or with a negative side takes no bytes, and this also keeps the
    // division below from dividing by zero.
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    const qint64 bits = QImage::toPixelFormat(format).bitsPerPixel();
    // Each line is rounded up to whole 32-bit words, as QImage lays lines out: 3 pixels of 24 bits
    // take (72 + 31) / 32 * 4 = 12 bytes, not 9, and 1000 such pixels take (24000 + 31) / 32 * 4 =
    // 3000.
    const qint64 bytesPerLine = (qint64(size.width()) * bits + 31) / 32 * 4;
    // Saturates rather than wraps for the largest sizes a file can declare.
    if (bytesPerLine > std::numeric_limits<qint64>::max() / 4 / size.height())
        return std::numeric_limits<qint64>::max() / 4;
    return bytesPerLine * size.height();
}

} // namespace vantaloop

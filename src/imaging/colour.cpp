// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/colour.h"

#include <QPointF>
#include <array>
#include <lcms2.h>
#include <memory>

namespace vantaloop::colour {

namespace {

struct ProfileCloser {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};

// How Little CMS names the bytes of a QImage pixel on this (little-endian) machine;
// 0 for layouts it is not asked to convert.
cmsUInt32Number littleCmsLayout(QImage::Format format)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel layout assumes a little-endian machine");
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return TYPE_BGRA_8;
    case QImage::Format_ARGB32_Premultiplied:
        return TYPE_BGRA_8_PREMUL;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return TYPE_RGBA_8;
    case QImage::Format_RGBA8888_Premultiplied:
        return TYPE_RGBA_8_PREMUL;
    case QImage::Format_RGB888:
        return TYPE_RGB_8;
    case QImage::Format_Grayscale8:
        return TYPE_GRAY_8;
    default:
        return 0;
    }
}

// Grey in sRGB's tone curve, for grey pictures with a grey profile of their own.
Profile srgbGrey()
{
    const std::array<cmsFloat64Number, 5> srgbCurve{2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92,
                                                    0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve.data());
    if (!curve)
        return nullptr;
    Profile grey(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return grey;
}

// Little CMS for the profiles Qt cannot read. Nothing happens when the profile does
// not describe this picture's kind of pixels.
void toSrgbWithLittleCms(QImage &image, const QByteArray &iccProfile)
{
    const cmsUInt32Number layout = littleCmsLayout(image.format());
    if (layout == 0)
        return;
    const Profile from(
        cmsOpenProfileFromMem(iccProfile.constData(), cmsUInt32Number(iccProfile.size())));
    if (!from)
        return;
    const bool grey = image.format() == QImage::Format_Grayscale8;
    if (cmsGetColorSpace(from.get()) != (grey ? cmsSigGrayData : cmsSigRgbData))
        return;
    const Profile to(grey ? srgbGrey() : Profile(cmsCreate_sRGBProfile()));
    if (!to)
        return;
    const std::unique_ptr<void, TransformDeleter> transform(cmsCreateTransform(
        from.get(), layout, to.get(), layout, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA));
    if (!transform)
        return;
    uchar *const bits = image.bits(); // detaches a shared picture once, here
    if (!bits)
        return;
    cmsDoTransformLineStride(transform.get(), bits, bits, cmsUInt32Number(image.width()),
                             cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
                             cmsUInt32Number(image.bytesPerLine()), 0, 0);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
}

struct Chromaticities {
    int code;
    QPointF red, green, blue, white;
};

// The primaries of H.273 that pictures use, with their white points.
constexpr QPointF D65(0.3127, 0.3290);
const std::array<Chromaticities, 8> knownPrimaries{{
    {4, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, {0.310, 0.316}},        // BT.470 M (white C)
    {5, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, D65},                   // BT.601 625 lines
    {6, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, D65},             // BT.601 525 lines
    {7, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, D65},             // SMPTE 240M
    {9, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, D65},             // BT.2020
    {11, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}}, // DCI P3
    {12, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, D65},            // Display P3
    {22, {0.630, 0.340}, {0.295, 0.605}, {0.155, 0.077}, D65},            // EBU 3213
}};

} // namespace

void toSrgb(QImage &image, const QByteArray &iccProfile)
{
    if (iccProfile.isEmpty() || image.isNull())
        return;
    // Qt's grey pictures take no colour space of their own: Little CMS turns them.
    if (image.format() != QImage::Format_Grayscale8) {
        const QColorSpace space = QColorSpace::fromIccProfile(iccProfile);
        if (space.isValid()) {
            toSrgb(image, space);
            return;
        }
    }
    toSrgbWithLittleCms(image, iccProfile);
}

void toSrgb(QImage &image, const QColorSpace &space)
{
    if (!space.isValid() || image.isNull() || space == QColorSpace(QColorSpace::SRgb))
        return;
    // A colour space of three primaries says nothing a grey picture can use.
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return;
    image.setColorSpace(space);
    image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
}

QColorSpace fromCodePoints(int primaries, int transfer)
{
    QColorSpace::TransferFunction function = QColorSpace::TransferFunction::SRgb;
    float gamma = 0;
    switch (transfer) {
    case 1:  // BT.709
    case 2:  // unspecified: as sRGB
    case 6:  // BT.601
    case 13: // sRGB
    case 14: // BT.2020, 10 bits
    case 15: // BT.2020, 12 bits
        break;
    case 4:
        function = QColorSpace::TransferFunction::Gamma;
        gamma = 2.2F;
        break;
    case 5:
        function = QColorSpace::TransferFunction::Gamma;
        gamma = 2.8F;
        break;
    case 8:
        function = QColorSpace::TransferFunction::Linear;
        break;
    default: // HDR transfers (PQ, HLG) and others: the numbers are taken as they are
        return {};
    }
    for (const Chromaticities &known : knownPrimaries) {
        if (known.code == primaries)
            return {known.white, known.red, known.green, known.blue, function, gamma};
    }
    // BT.709, unspecified and unknown primaries: sRGB's.
    if (function == QColorSpace::TransferFunction::SRgb)
        return {};
    return {QColorSpace::Primaries::SRgb, function, gamma};
}

} // namespace vantaloop::colour

// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/colour.h"

#include "picture/decoded_picture.h"

#include <QPointF>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <lcms2.h>
#include <memory>
#include <vector>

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

bool isGrey(const QImage &image)
{
    return image.format() == QImage::Format_Grayscale8 ||
           image.format() == QImage::Format_Grayscale16;
}

// Whether an ICC profile is made for the kind of pixels the picture has, as its
// header's data colour space says: grey for a grey picture, RGB for a colour one.
bool madeFor(const QImage &image, const QByteArray &iccProfile)
{
    constexpr qsizetype HeaderSize = 128;
    constexpr qsizetype ColourSpaceAt = 16;
    if (iccProfile.size() < HeaderSize)
        return false;
    // Compared as a number: any four bytes may stand there, not only the enum's.
    const auto pixels = qFromBigEndian<quint32>(iccProfile.constData() + ColourSpaceAt);
    return pixels == quint32(isGrey(image) ? cmsSigGrayData : cmsSigRgbData);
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

// Little CMS for the profiles Qt cannot read, made for the picture's kind of pixels.
void toSrgbWithLittleCms(QImage &image, const QByteArray &iccProfile)
{
    const cmsUInt32Number layout = littleCmsLayout(image.format());
    if (layout == 0)
        return;
    const Profile from(
        cmsOpenProfileFromMem(iccProfile.constData(), cmsUInt32Number(iccProfile.size())));
    if (!from)
        return;
    const Profile to(image.format() == QImage::Format_Grayscale8
                         ? srgbGrey()
                         : Profile(cmsCreate_sRGBProfile()));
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
const Chromaticities SrgbPrimaries{1, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, D65};
const std::array<Chromaticities, 9> knownPrimaries{{
    SrgbPrimaries,                                                        // BT.709, sRGB
    {4, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, {0.310, 0.316}},        // BT.470 M (white C)
    {5, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, D65},                   // BT.601 625 lines
    {6, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, D65},             // BT.601 525 lines
    {7, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, D65},             // SMPTE 240M
    {9, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, D65},             // BT.2020
    {11, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}}, // DCI P3
    {12, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, D65},            // Display P3
    {22, {0.630, 0.340}, {0.295, 0.605}, {0.155, 0.077}, D65},            // EBU 3213
}};

// Unspecified and unknown primaries are sRGB's.
const Chromaticities &primariesOf(int code)
{
    for (const Chromaticities &known : knownPrimaries) {
        if (known.code == code)
            return known;
    }
    return SrgbPrimaries;
}

// The colour space of code points of a standard dynamic range: invalid where it is
// sRGB already.
QColorSpace fromCodePoints(int primaries, int transfer)
{
    QColorSpace::TransferFunction function = QColorSpace::TransferFunction::SRgb;
    float gamma = 0;
    const Chromaticities &chromaticities = primariesOf(primaries);
    switch (transfer) {
    case 1:  // BT.709
    case 2:  // unspecified: as sRGB
    case 6:  // BT.601
    case 13: // sRGB
    case 14: // BT.2020, 10 bits
    case 15: // BT.2020, 12 bits
        break;
    case 4:
        // A pure 2.2 gamma with sRGB's primaries is how many writers say sRGB (PNG's
        // gAMA and cHRM, JPEG XL's encodings): it is taken as sRGB in every format.
        if (chromaticities.code != SrgbPrimaries.code) {
            function = QColorSpace::TransferFunction::Gamma;
            gamma = 2.2F;
        }
        break;
    case 5:
        function = QColorSpace::TransferFunction::Gamma;
        gamma = 2.8F;
        break;
    case 8:
        function = QColorSpace::TransferFunction::Linear;
        break;
    default: // others name nothing this program converts from: taken as they are
        return {};
    }
    if (chromaticities.code == SrgbPrimaries.code) {
        if (function == QColorSpace::TransferFunction::SRgb)
            return {};
        return {QColorSpace::Primaries::SRgb, function, gamma};
    }
    return {chromaticities.white, chromaticities.red, chromaticities.green,
            chromaticities.blue,  function,           gamma};
}

// High dynamic range into sRGB's. Light is counted in nits (cd/m²) up to the display.
// HDR's reference white (ITU-R BT.2408: 203 nits, diffuse white, a sheet of paper) is
// what SDR's white stands for; pictures are taken as mastered for a display of 1,000
// nits (HLG's nominal display, and the peak most HDR stills are graded to). The EETF of
// ITU-R BT.2390 takes [0, 1000] into [0, 203] in PQ's perceptual scale: unchanged up
// to a knee (88 nits), then rolled off smoothly towards 203, so highlights keep their
// shape instead of clipping. It is applied to the largest of the three components in
// sRGB's primaries, scaling all three alike, which keeps hue and saturation and lets no
// component past white; colours outside sRGB's gamut are clipped.
constexpr double ReferenceWhite = 203;
constexpr double SourcePeak = 1000;

// SMPTE ST 2084 (PQ): signal 0..1 to nits and back.
constexpr double PqM1 = 2610.0 / 16384;
constexpr double PqM2 = 2523.0 / 4096 * 128;
constexpr double PqC1 = 3424.0 / 4096;
constexpr double PqC2 = 2413.0 / 4096 * 32;
constexpr double PqC3 = 2392.0 / 4096 * 32;

double pqToNits(double signal)
{
    const double e = std::pow(std::clamp(signal, 0.0, 1.0), 1 / PqM2);
    return 10000 * std::pow(std::max(e - PqC1, 0.0) / (PqC2 - PqC3 * e), 1 / PqM1);
}

double nitsToPq(double nits)
{
    const double y = std::pow(std::clamp(nits / 10000, 0.0, 1.0), PqM1);
    return std::pow((PqC1 + PqC2 * y) / (1 + PqC3 * y), PqM2);
}

// ITU-R BT.2100 HLG: the inverse OETF, signal 0..1 to scene light 0..1.
double hlgToScene(double signal)
{
    constexpr double a = 0.17883277;
    constexpr double b = 1 - 4 * a;
    const double c = 0.5 - a * std::log(4 * a);
    signal = std::clamp(signal, 0.0, 1.0);
    return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
}

// BT.2390's EETF from [0, SourcePeak] to [0, ReferenceWhite], black kept at 0.
double eetf(double nits)
{
    const double sourcePeak = nitsToPq(SourcePeak);
    const double e1 = std::min(nitsToPq(nits) / sourcePeak, 1.0);
    const double maxLum = nitsToPq(ReferenceWhite) / sourcePeak;
    const double ks = 1.5 * maxLum - 0.5;
    if (e1 < ks)
        return nits;
    const double t = (e1 - ks) / (1 - ks);
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double e2 =
        (2 * t3 - 3 * t2 + 1) * ks + (t3 - 2 * t2 + t) * (1 - ks) + (-2 * t3 + 3 * t2) * maxLum;
    return pqToNits(e2 * sourcePeak);
}

// Where the EETF starts to roll off, in nits.
double eetfKnee()
{
    const double sourcePeak = nitsToPq(SourcePeak);
    return pqToNits((1.5 * nitsToPq(ReferenceWhite) / sourcePeak - 0.5) * sourcePeak);
}

double srgbEncoded(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// HLG's OOTF for its nominal display of 1,000 nits: the system gamma 1.2 on luminance.
constexpr double HlgDisplayPeak = 1000;
constexpr double HlgSystemGamma = 1.2;

// Linear light from the picture's primaries into sRGB's (Little CMS, matrix-shaper in
// floating point, which is unbounded: colours outside sRGB come out below 0 or above
// 1); null when the primaries are sRGB's already.
std::unique_ptr<void, TransformDeleter> linearPrimariesToSrgb(const Chromaticities &from)
{
    if (from.code == SrgbPrimaries.code)
        return nullptr;
    const auto xyY = [](QPointF point) {
        return cmsCIExyY{point.x(), point.y(), 1};
    };
    const std::unique_ptr<cmsToneCurve, decltype(&cmsFreeToneCurve)> linear(
        cmsBuildGamma(nullptr, 1.0), cmsFreeToneCurve);
    if (!linear)
        return nullptr;
    std::array<cmsToneCurve *, 3> curves{linear.get(), linear.get(), linear.get()};
    const auto profile = [&](const Chromaticities &c) {
        const cmsCIExyY white = xyY(c.white);
        const cmsCIExyYTRIPLE primaries{xyY(c.red), xyY(c.green), xyY(c.blue)};
        return Profile(cmsCreateRGBProfile(&white, &primaries, curves.data()));
    };
    const Profile source = profile(from);
    const Profile target = profile(SrgbPrimaries);
    if (!source || !target)
        return nullptr;
    return std::unique_ptr<void, TransformDeleter>(
        cmsCreateTransform(source.get(), TYPE_RGB_FLT, target.get(), TYPE_RGB_FLT,
                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
}

// Tone-maps a picture of PQ or HLG numbers, in R, G, B(, A) order at 8 or 16 bits a
// channel, into an 8-bit sRGB picture.
void toneMap(QImage &image, const Chromaticities &primaries, int transfer)
{
    const bool deep = image.depth() == 64;
    const bool alpha = image.hasAlphaChannel();
    const QImage::Format input = deep    ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                 : alpha ? QImage::Format_RGBA8888
                                         : QImage::Format_RGBX8888;
    if (image.format() != input)
        image.convertTo(input);
    // An 8-bit picture is tone-mapped in place; a deep one into a new picture.
    QImage out =
        deep ? newPicture(image.size(), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888)
             : QImage();
    if (image.isNull() || (deep && out.isNull()))
        return;
    const std::unique_ptr<void, TransformDeleter> toSrgbPrimaries =
        linearPrimariesToSrgb(primaries);

    // Light for every number a channel can hold: nits (PQ) or scene light (HLG).
    std::vector<float> light(deep ? 65536 : 256);
    for (size_t i = 0; i < light.size(); ++i) {
        const double signal = double(i) / double(light.size() - 1);
        light[i] = float(transfer == Pq ? pqToNits(signal) : hlgToScene(signal));
    }
    // The EETF's scale for the largest component from the knee to the source's peak,
    // and sRGB's curve, in steps fine enough to be linear between them.
    constexpr int RollOffSteps = 4096;
    const double knee = eetfKnee();
    std::array<float, RollOffSteps + 1> rollOff{};
    for (int i = 0; i <= RollOffSteps; ++i) {
        const double nits = knee + (SourcePeak - knee) * i / RollOffSteps;
        rollOff[size_t(i)] = float(eetf(nits) / nits);
    }
    constexpr int EncodeSteps = 16383;
    std::array<uchar, EncodeSteps + 1> encoded{};
    for (int i = 0; i <= EncodeSteps; ++i)
        encoded[size_t(i)] = uchar(std::lround(255 * srgbEncoded(double(i) / EncodeSteps)));

    const qsizetype width = image.width();
    std::vector<float> line(size_t(width) * 3);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *from = image.constScanLine(y);
        const auto *from16 = reinterpret_cast<const quint16 *>(from);
        uchar *to = deep ? out.scanLine(y) : image.scanLine(y);
        const auto sample = [&](qsizetype x, int channel) {
            return deep ? from16[4 * x + channel] : from[4 * x + channel];
        };
        for (qsizetype x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel)
                line[size_t(3 * x + channel)] = light[sample(x, channel)];
        }
        if (toSrgbPrimaries)
            cmsDoTransform(toSrgbPrimaries.get(), line.data(), line.data(), cmsUInt32Number(width));
        for (qsizetype x = 0; x < width; ++x) {
            float *rgb = line.data() + 3 * x;
            if (transfer == Hlg) {
                const float luminance = 0.2126F * rgb[0] + 0.7152F * rgb[1] + 0.0722F * rgb[2];
                const float scale =
                    luminance > 0
                        ? float(HlgDisplayPeak * std::pow(double(luminance), HlgSystemGamma - 1))
                        : 0.0F;
                for (int channel = 0; channel < 3; ++channel)
                    rgb[channel] *= scale;
            }
            for (int channel = 0; channel < 3; ++channel)
                rgb[channel] = std::max(rgb[channel], 0.0F);
            const float largest = std::max({rgb[0], rgb[1], rgb[2]});
            float scale = float(1 / ReferenceWhite);
            if (largest >= float(SourcePeak)) {
                scale = 1 / largest;
            } else if (largest > float(knee)) {
                const float at = (largest - float(knee)) / float(SourcePeak - knee) * RollOffSteps;
                const int step = std::min(int(at), RollOffSteps - 1);
                const float part = at - float(step);
                scale *= rollOff[size_t(step)] * (1 - part) + rollOff[size_t(step) + 1] * part;
            }
            for (int channel = 0; channel < 3; ++channel) {
                const float value = std::min(rgb[channel] * scale, 1.0F);
                to[4 * x + channel] = encoded[size_t(std::lround(value * EncodeSteps))];
            }
            to[4 * x + 3] =
                deep ? uchar((from16[4 * x + 3] * 255U + 32767U) / 65535U) : from[4 * x + 3];
        }
    }
    if (deep)
        image = std::move(out);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
}

} // namespace

void toSrgb(QImage &image, const QByteArray &iccProfile)
{
    if (iccProfile.isEmpty() || image.isNull() || !madeFor(image, iccProfile))
        return;
    // Qt's grey pictures take no colour space of their own: Little CMS turns them.
    if (!isGrey(image)) {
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
    // A colour space of three primaries says nothing a grey picture can use; one Qt
    // read from a grey profile (which it takes for a linear RGB space) nothing a
    // colour picture can.
    if (isGrey(image) || (!space.iccProfile().isEmpty() && !madeFor(image, space.iccProfile())))
        return;
    image.setColorSpace(space);
    image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
}

bool isHighDynamicRange(CodePoints codePoints)
{
    return codePoints.transfer == Pq || codePoints.transfer == Hlg;
}

void toSrgb(QImage &image, CodePoints codePoints)
{
    if (image.isNull())
        return;
    if (isHighDynamicRange(codePoints))
        toneMap(image, primariesOf(codePoints.primaries), codePoints.transfer);
    else
        toSrgb(image, fromCodePoints(codePoints.primaries, codePoints.transfer));
}

} // namespace vantaloop::colour

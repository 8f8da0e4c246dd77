// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRgb>
#include <QString>
#include <algorithm>
#include <cstdlib>

// The committed test pictures (tests/fixtures, made by tests/fixtures/make_fixtures.sh)
// and comparing pixels within a tolerance, for pictures from lossy encoders.
namespace vantaloop::testing {

inline QString fixture(const QString &relative)
{
    return QStringLiteral(VANTALOOP_FIXTURES "/") + relative;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest difference of any channel, alpha included.
inline int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// The largest channel difference over two pictures of one size; 256 when the sizes
// differ.
inline int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            largest = std::max(largest, channelDifference(first.pixel(x, y), second.pixel(x, y)));
    }
    return largest;
}

} // namespace vantaloop::testing

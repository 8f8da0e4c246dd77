// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/svg_text.h"

#include "formats/png_decoder.h"
#include "formats/tiff_decoder.h"
#include "picture/decoded_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <optional>

namespace vantaloop::svgtext {

namespace {

QStringView localName(QStringView qualified)
{
    return qualified.sliced(qualified.lastIndexOf(u':') + 1);
}

// A picture embedded in a data: URL as Qt SVG may decode it.
struct Embedded {
    // What it takes once Qt SVG has decoded it.
    qint64 bytes = 0;
    // The URL to give Qt SVG instead, when the picture's layout is one Qt's reader
    // misreads (png, tiff): the picture read here, written again as a PNG Qt reads.
    QString url;
};

// Nothing when the URL holds no picture that may be decoded here.
std::optional<Embedded> embeddedPicture(QStringView url)
{
    if (!url.startsWith(u"data:"))
        return std::nullopt;
    // As Qt SVG takes it: the base64 text after the last "base64,".
    const qsizetype at = url.lastIndexOf(u"base64,");
    if (at < 0)
        return std::nullopt;
    QByteArray bytes = QByteArray::fromBase64(url.sliced(at + 7).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format.isEmpty() || format.startsWith("svg") || !size.isValid() || size.isEmpty())
        return std::nullopt;
    const QImage::Format decoded = reader.imageFormat() == QImage::Format_Invalid
                                       ? QImage::Format_ARGB32
                                       : reader.imageFormat();
    // The decoded bytes and the picture, at no less than four bytes a pixel.
    Embedded embedded;
    embedded.bytes =
        bytes.size() + std::max(imageBytes(size, decoded), imageBytes(size, QImage::Format_ARGB32));
    const bool png = format == "png" && png::qtMisreads(bytes);
    if (!png && !(format == "tiff" && tiff::qtMisreads(bytes)))
        return embedded;
    // Past the memory rule the drawing is refused for its size, unread.
    if (embedded.bytes > DecodeLimitBytes)
        return embedded;
    const DecodedPicture picture =
        png ? png::decode(bytes, DecodeLimitBytes) : tiff::decode(bytes, DecodeLimitBytes);
    QByteArray again;
    QBuffer written(&again);
    written.open(QIODevice::WriteOnly);
    if (!picture.ok() || !QImageWriter(&written, "png").write(picture.image))
        return std::nullopt;
    embedded.url = QStringLiteral("data:image/png;base64,") + QLatin1String(again.toBase64());
    embedded.bytes += again.size() + imageBytes(picture.image.size(), QImage::Format_ARGB32);
    return embedded;
}

} // namespace

SelfContained selfContained(const QByteArray &text)
{
    SelfContained result;
    // Names as written (prefixes kept, namespace declarations as attributes), so that
    // the text written again says what the file says.
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    QByteArray written;
    QXmlStreamWriter writer(&written);
    bool leftOut = false;
    int depth = 0;
    bool rootEnded = false;
    while (!rootEnded && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (reader.isStandaloneDocument())
                writer.writeStartDocument(reader.documentVersion().toString(), true);
            else if (!reader.documentVersion().isEmpty())
                writer.writeStartDocument(reader.documentVersion().toString());
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::StartElement: {
            // Qt SVG knows an element by its local name, whatever its prefix.
            const QStringView element = localName(reader.qualifiedName());
            const bool image = element == u"image";
            QXmlStreamAttributes kept;
            bool drawsOutside = false;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const QStringView value = attribute.value().trimmed();
                if (localName(attribute.qualifiedName()) != u"href" ||
                    (!image && value.startsWith(u'#'))) {
                    kept.append(attribute);
                    continue;
                }
                const std::optional<Embedded> embedded =
                    image ? embeddedPicture(value) : std::nullopt;
                if (!embedded) {
                    drawsOutside = drawsOutside || image || element == u"use";
                    leftOut = true;
                    continue;
                }
                result.embeddedBytes += embedded->bytes;
                // Trimmed, so that Qt SVG takes it for the data it is.
                kept.append(attribute.qualifiedName().toString(),
                            embedded->url.isEmpty() ? value.toString() : embedded->url);
                leftOut =
                    leftOut || !embedded->url.isEmpty() || value.size() != attribute.value().size();
            }
            // A picture or a copy of another file's element draws nothing else: it goes
            // whole (without a reference, Qt SVG would complain of it).
            if (drawsOutside) {
                reader.skipCurrentElement();
                break;
            }
            ++depth;
            writer.writeStartElement(reader.qualifiedName().toString());
            writer.writeAttributes(kept);
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            rootEnded = --depth == 0;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            leftOut = true;
            break;
        default:
            break;
        }
    }
    // What follows the root element Qt SVG does not read either.
    result.wellFormed = rootEnded;
    if (leftOut) {
        writer.writeEndDocument();
        result.text = std::move(written);
    } else {
        result.text = text;
    }
    return result;
}

} // namespace vantaloop::svgtext

// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/svg_text.h"

#include "imaging/decoded_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace vantaloop::svgtext {

namespace {

QStringView localName(QStringView qualified)
{
    return qualified.sliced(qualified.lastIndexOf(u':') + 1);
}

// What a picture embedded in a data: URL takes once Qt SVG has decoded it; -1 when it
// is none that may be decoded here.
qint64 embeddedPictureBytes(QStringView url)
{
    if (!url.startsWith(u"data:"))
        return -1;
    // As Qt SVG takes it: the base64 text after the last "base64,".
    const qsizetype at = url.lastIndexOf(u"base64,");
    if (at < 0)
        return -1;
    QByteArray bytes = QByteArray::fromBase64(url.sliced(at + 7).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format.isEmpty() || format.startsWith("svg") || !size.isValid() || size.isEmpty())
        return -1;
    const QImage::Format decoded = reader.imageFormat() == QImage::Format_Invalid
                                       ? QImage::Format_ARGB32
                                       : reader.imageFormat();
    // The decoded bytes and the picture, at no less than four bytes a pixel.
    return bytes.size() +
           std::max(imageBytes(size, decoded), imageBytes(size, QImage::Format_ARGB32));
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
                const qint64 bytes = image ? embeddedPictureBytes(value) : -1;
                if (bytes < 0) {
                    drawsOutside = drawsOutside || image || element == u"use";
                    leftOut = true;
                    continue;
                }
                result.embeddedBytes += bytes;
                // Trimmed, so that Qt SVG takes it for the data it is.
                kept.append(attribute.qualifiedName().toString(), value.toString());
                leftOut = leftOut || value.size() != attribute.value().size();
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

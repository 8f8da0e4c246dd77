// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"

#include <optional>

namespace vantaloop::platform {

namespace {

// A reader over the value that never reads past its end.
class Reader {
public:
    Reader(QByteArrayView bytes, qsizetype offset)
        : m_bytes(bytes)
        , m_offset(offset)
    {
    }

    qsizetype offset() const { return m_offset; }
    qsizetype left() const { return m_bytes.size() - m_offset; }
    void alignTo(qsizetype step) { m_offset = (m_offset + step - 1) / step * step; }

    std::optional<quint32> read(int width)
    {
        if (left() < width)
            return std::nullopt;
        quint32 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = value << 8 | quint8(m_bytes[m_offset + i]);
        m_offset += width;
        return value;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_offset;
};

// "0x" and one to eight hexadecimal digits.
std::optional<unsigned> parseHexText(QByteArrayView text)
{
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    unsigned mask = 0;
    for (char c : text.sliced(2)) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        mask = mask << 4 | unsigned(digit);
    }
    return mask;
}

// Samba's binary form after the text: the 16-bit version (the text padded to an even
// length before it), the union's 16-bit level, which must equal the version, then,
// aligned to four bytes, the info block of that version. Version 1 starts with the
// attribute; versions 2 to 5 with a field of flags and then the attribute, which
// versions 3 to 5 mark as present with bit 0. Samba reads a block whole, so a value
// cut inside one is refused.
struct Block {
    quint16 version = 0;
    qsizetype bodyAt = 0;      // where the info block starts
    qsizetype attributeAt = 0; // where the attribute starts
    quint32 flags = 0;
    quint32 attribute = 0;
};

// The fixed part of each version's block: 1 and 2 hold sizes and times (2 then a name
// Samba no longer writes), 3 more times, 4 two times, 5 one.
qsizetype blockSize(quint16 version)
{
    switch (version) {
    case 1:
        return 40;
    case 2:
        return 52;
    case 3:
        return 44;
    case 4:
        return 24;
    case 5:
        return 16;
    default:
        return 0;
    }
}

std::optional<Block> parseBlock(QByteArrayView value, qsizetype after)
{
    Reader reader(value, after);
    reader.alignTo(2);
    const std::optional<quint32> version = reader.read(2);
    const std::optional<quint32> level = reader.read(2);
    if (!version || !level || blockSize(quint16(*version)) == 0)
        return std::nullopt;
    if (*level == 0 && reader.offset() % 4 == 0) {
        // What this program wrote before it kept Samba's layout, where the text left
        // the version at a four-byte boundary: two zero bytes, then the version again
        // as 32 bits. Samba reads no attribute there; it is read here so that what
        // the user set stays, and the next change writes Samba's layout.
        if (reader.read(4) != *version)
            return std::nullopt;
    } else if (*level != *version) {
        return std::nullopt;
    }
    reader.alignTo(4);
    Block block;
    block.version = quint16(*version);
    block.bodyAt = reader.offset();
    if (reader.left() < blockSize(block.version))
        return std::nullopt;
    // The size was checked: these reads cannot fail.
    if (block.version >= 2)
        block.flags = reader.read(4).value_or(0);
    block.attributeAt = reader.offset();
    block.attribute = reader.read(4).value_or(0);
    return block;
}

unsigned attributeOf(const Block &block)
{
    if (block.version >= 3 && (block.flags & 0x1) == 0)
        return 0;
    return block.attribute;
}

void putLe(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

} // namespace

unsigned parseDosAttribValue(QByteArrayView value)
{
    const qsizetype nul = value.indexOf('\0');
    const QByteArrayView text = nul < 0 ? value : value.first(nul);
    if (nul >= 0 && nul + 1 < value.size()) {
        // Bytes after the text: Samba's binary form, which must make sense whole.
        const std::optional<Block> block = parseBlock(value, nul + 1);
        return block ? attributeOf(*block) : 0;
    }
    return parseHexText(text).value_or(0);
}

QByteArray updatedDosAttribValue(QByteArrayView old, unsigned mask)
{
    QByteArray text = "0x" + QByteArray::number(mask, 16);
    const qsizetype nul = old.indexOf('\0');
    const std::optional<Block> block =
        nul >= 0 && nul + 1 < old.size() ? parseBlock(old, nul + 1) : std::nullopt;
    if (!block)
        return text;
    // The new text (Samba reads the block, Wine the text), then Samba's layout for it:
    // the version and the level after the text padded to an even length, and the old
    // block, from its start on, at the next four-byte boundary.
    QByteArray value = text + '\0';
    if (value.size() % 2)
        value.append('\0');
    for (int i = 0; i < 2; ++i)
        value.append(char(block->version & 0xFF)).append(char(block->version >> 8));
    while (value.size() % 4)
        value.append('\0');
    const qsizetype shift = value.size() - block->bodyAt;
    value.append(old.sliced(block->bodyAt));
    putLe(value, block->attributeAt + shift, mask);
    if (block->version >= 3)
        putLe(value, block->bodyAt + shift, block->flags | 0x1);
    return value;
}

} // namespace vantaloop::platform

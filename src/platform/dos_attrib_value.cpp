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

// The attribute in the block that follows the text in Samba's form: the version
// (16 bits, the text padded to an even length before it), then, aligned to four
// bytes, the version again as the block's 32-bit tag. Version 1 starts with the
// attribute; versions 2 to 5 with a field of flags and then the attribute, which
// versions 3 to 5 mark as present with flag bit 0.
std::optional<unsigned> parseBlock(Reader reader)
{
    reader.alignTo(2);
    const std::optional<quint32> version = reader.read(2);
    if (!version || *version < 1 || *version > 5)
        return std::nullopt;
    reader.alignTo(4);
    const std::optional<quint32> tag = reader.read(4);
    if (!tag || *tag != *version)
        return std::nullopt;
    if (*version == 1)
        return reader.read(4);
    const std::optional<quint32> flags = reader.read(4);
    const std::optional<quint32> attribute = reader.read(4);
    if (!flags || !attribute)
        return std::nullopt;
    if (*version >= 3 && (*flags & 0x1) == 0)
        return 0u;
    return *attribute;
}

} // namespace

unsigned parseDosAttribValue(QByteArrayView value)
{
    const qsizetype nul = value.indexOf('\0');
    const QByteArrayView text = nul < 0 ? value : value.first(nul);
    if (nul >= 0 && nul + 1 < value.size()) {
        // Bytes after the text: Samba's binary form, which must make sense whole.
        return parseBlock(Reader(value, nul + 1)).value_or(0);
    }
    return parseHexText(text).value_or(0);
}

} // namespace vantaloop::platform

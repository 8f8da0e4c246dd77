// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"

#include <QTest>

using vantaloop::platform::parseDosAttribValue;
using vantaloop::platform::updatedDosAttribValue;

namespace {

void appendLe(QByteArray &bytes, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

// user.DOSATTRIB as current Samba lays it out: the text with its NUL, padded to an
// even length; the version (16 bits); padding to four bytes; the version again as the
// block's 32-bit tag; then the block's fields.
QByteArray sambaValue(const QByteArray &text, quint16 version, const QList<quint64> &fields,
                      quint32 tag = 0)
{
    QByteArray bytes = text + '\0';
    if (bytes.size() % 2)
        bytes.append('\0');
    appendLe(bytes, version, 2);
    while (bytes.size() % 4)
        bytes.append('\0');
    appendLe(bytes, tag ? tag : version, 4);
    for (quint64 field : fields)
        appendLe(bytes, field, 4);
    return bytes;
}

// The fields of each version up to and including the attribute, then the rest of
// the block as zeros (sizes, times).
// The fields after the attribute (sizes, times) hold values of their own, so a test
// can see that they are kept.
QList<quint64> rest(int words)
{
    QList<quint64> fields;
    for (int i = 0; i < words; ++i)
        fields.append(0xA0A0A0A0u + quint64(i));
    return fields;
}
QList<quint64> blockV1(quint32 attribute)
{
    return QList<quint64>{attribute} + rest(10);
}
QList<quint64> blockV3(quint32 flags, quint32 attribute)
{
    return QList<quint64>{flags, attribute} + rest(11);
}
QList<quint64> blockV4(quint32 flags, quint32 attribute)
{
    return QList<quint64>{flags, attribute} + rest(4);
}

} // namespace

class DosAttribValueTest : public QObject {
    Q_OBJECT

private slots:
    void forms_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<unsigned>("mask");

        QTest::newRow("text") << QByteArray("0x22") << 0x22u;
        QTest::newRow("text, upper-case X and digits") << QByteArray("0X2A") << 0x2Au;
        QTest::newRow("text with its NUL") << QByteArray("0x22", 5) << 0x22u;
        QTest::newRow("text, not hexadecimal") << QByteArray("0xzz") << 0u;
        QTest::newRow("text without digits") << QByteArray("0x") << 0u;
        QTest::newRow("text, too many digits") << QByteArray("0x123456789") << 0u;
        QTest::newRow("empty") << QByteArray() << 0u;

        QTest::newRow("version 1") << sambaValue("0x2", 1, blockV1(0x2)) << 0x2u;
        QTest::newRow("version 2: flags, then the attribute")
            << sambaValue("0x6", 2, {0x1, 0x6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) << 0x6u;
        QTest::newRow("version 3") << sambaValue("0x22", 3, blockV3(0x11, 0x22)) << 0x22u;
        QTest::newRow("version 4, empty text") << sambaValue("", 4, blockV4(0x11, 0x4)) << 0x4u;
        QTest::newRow("version 5") << sambaValue("0x1", 5, blockV4(0x1, 0x21)) << 0x21u;
        // The block is the authority where text and block disagree.
        QTest::newRow("block over text") << sambaValue("0x20", 4, blockV4(0x1, 0x2)) << 0x2u;
        QTest::newRow("attribute not marked present")
            << sambaValue("0x22", 4, blockV4(0x10, 0x22)) << 0u;

        QTest::newRow("unknown version") << sambaValue("0x22", 9, blockV4(0x1, 0x22)) << 0u;
        QTest::newRow("tag differs from version")
            << sambaValue("0x22", 4, blockV4(0x1, 0x22), 3) << 0u;
        QTest::newRow("cut inside the attribute")
            << sambaValue("0x22", 4, blockV4(0x1, 0x22)).first(17) << 0u;
        QTest::newRow("cut inside the version") << QByteArray("0x22\0\0\4", 7) << 0u;
        QTest::newRow("one byte after the NUL") << QByteArray("0x22\0\1", 6) << 0u;
        QTest::newRow("NUL alone") << QByteArray("\0", 1) << 0u;
    }
    void forms()
    {
        QFETCH(QByteArray, value);
        QFETCH(unsigned, mask);
        QCOMPARE(parseDosAttribValue(value), mask);
    }

    // Writing a mask keeps what Samba stored beside it and reads back as the mask.
    void updates_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("keptBytes"); // after the attribute; 0: the text form alone
        QTest::newRow("nothing before") << QByteArray() << 0x22u << 0;
        QTest::newRow("text before") << QByteArray("0x1") << 0x2u << 0;
        QTest::newRow("version 1 block") << sambaValue("0x2", 1, blockV1(0x2)) << 0x21u << 40;
        QTest::newRow("version 3 block")
            << sambaValue("0x22", 3, blockV3(0x11, 0x22)) << 0x1u << 44;
        QTest::newRow("version 4, attribute not marked")
            << sambaValue("", 4, blockV4(0x10, 0)) << 0x4u << 16;
        QTest::newRow("shorter text") << sambaValue("0x123", 4, blockV4(0x11, 0x123)) << 0x2u << 16;
        QTest::newRow("unknown version") << sambaValue("0x22", 9, blockV4(0x1, 0x22)) << 0x2u << 0;
    }
    void updates()
    {
        QFETCH(QByteArray, old);
        QFETCH(unsigned, mask);
        QFETCH(int, keptBytes);
        const QByteArray updated = updatedDosAttribValue(old, mask);
        QCOMPARE(parseDosAttribValue(updated), mask);
        const QByteArray text = "0x" + QByteArray::number(mask, 16);
        if (keptBytes == 0) {
            QCOMPARE(updated, text);
        } else {
            QVERIFY(updated.startsWith(text + '\0'));
            QCOMPARE(updated.right(keptBytes), old.right(keptBytes));
        }
    }
};

QTEST_GUILESS_MAIN(DosAttribValueTest)
#include "tst_dos_attrib_value.moc"

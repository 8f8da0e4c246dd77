// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"

#include <QDir>
#include <QFile>
#include <QTest>

using vantaloop::platform::parseDosAttribValue;
using vantaloop::platform::updatedDosAttribValue;

namespace {

void appendLe(QByteArray &bytes, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

// user.DOSATTRIB in Samba's layout (NDR): the text with its NUL, padded to an even
// length; the version and the union's level (16 bits each, equal unless a test says
// otherwise); padding to four bytes; then the block's fields.
QByteArray sambaValue(const QByteArray &text, quint16 version, const QList<quint64> &fields,
                      int level = -1)
{
    QByteArray bytes = text + '\0';
    if (bytes.size() % 2)
        bytes.append('\0');
    appendLe(bytes, version, 2);
    appendLe(bytes, level < 0 ? version : quint64(level), 2);
    while (bytes.size() % 4)
        bytes.append('\0');
    for (quint64 field : fields)
        appendLe(bytes, field, 4);
    return bytes;
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VANTALOOP_FIXTURES "/dosattrib/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
            << sambaValue("0x6", 2, QList<quint64>{0x1, 0x6} + rest(11)) << 0x6u;
        QTest::newRow("version 3") << sambaValue("0x22", 3, blockV3(0x11, 0x22)) << 0x22u;
        QTest::newRow("version 4, empty text") << sambaValue("", 4, blockV4(0x11, 0x4)) << 0x4u;
        QTest::newRow("version 5") << sambaValue("0x1", 5, blockV4(0x1, 0x21)) << 0x21u;
        // The block is the authority where text and block disagree.
        QTest::newRow("block over text") << sambaValue("0x20", 4, blockV4(0x1, 0x2)) << 0x2u;
        QTest::newRow("attribute not marked present")
            << sambaValue("0x22", 4, blockV4(0x10, 0x22)) << 0u;

        // Each length of the text puts the version and the block elsewhere.
        for (const char *text : {"", "0", "0x", "0x2", "0x21", "0x123", "0x1234"}) {
            QTest::addRow("version 5 after the text \"%s\"", text)
                << sambaValue(text, 5, blockV4(0x11, 0x2)) << 0x2u;
            QTest::addRow("version 1 after the text \"%s\"", text)
                << sambaValue(text, 1, blockV1(0x4)) << 0x4u;
        }

        QTest::newRow("unknown version") << sambaValue("0x22", 9, blockV4(0x1, 0x22)) << 0u;
        // Samba: "Bad switch value".
        QTest::newRow("level differs from version")
            << sambaValue("0x22", 4, blockV4(0x1, 0x22), 3) << 0u;
        QTest::newRow("level 0") << sambaValue("0x22", 4, blockV4(0x1, 0x22), 0) << 0u;
        QTest::newRow("version 0xFFFF in the binary form")
            << sambaValue("0x2", 0xFFFF, blockV4(0x1, 0x22)) << 0u;
        QTest::newRow("cut inside the attribute")
            << sambaValue("0x22", 4, blockV4(0x1, 0x22)).first(18) << 0u;
        // Samba reads a block whole or not at all.
        QTest::newRow("cut inside the times")
            << sambaValue("0x22", 4, blockV4(0x1, 0x22)).first(35) << 0u;
        QTest::newRow("version 4 whole, nothing after")
            << sambaValue("0x22", 4, blockV4(0x1, 0x22)).first(36) << 0x22u;
        // What this program wrote before it kept Samba's layout: where the text left
        // the version at a four-byte boundary, two zero bytes and the version again
        // as 32 bits. Read so that what a user set stays.
        {
            QByteArray old("0x2\0\5\0\0\0\5\0\0\0", 12);
            for (quint64 field : blockV4(0x11, 0x2))
                appendLe(old, field, 4);
            QTest::newRow("this program's earlier layout") << old << 0x2u;
        }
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

    // Values that Samba itself wrote: smbd after "smbclient setmode", and Samba's NDR
    // code in the older versions, whose text puts the block at every alignment.
    void writtenBySamba_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<unsigned>("mask");
        const QDir dir(QStringLiteral(VANTALOOP_FIXTURES "/dosattrib"));
        const QStringList smbd = dir.entryList({QStringLiteral("samba-smbd-*")});
        QCOMPARE(smbd.size(), 16);
        for (const QString &name : smbd) {
            const QString letters = name.section(u'-', 3);
            unsigned mask = 0;
            for (const auto &[letter, bit] : {std::pair{u'r', 0x1u}, std::pair{u'h', 0x2u},
                                              std::pair{u's', 0x4u}, std::pair{u'a', 0x20u}}) {
                if (letters != QLatin1String("none") && letters.contains(letter))
                    mask |= bit;
            }
            QTest::newRow(qPrintable(name)) << name << mask;
        }
        const QStringList ndr = dir.entryList({QStringLiteral("samba-ndr-*")});
        QCOMPARE(ndr.size(), 8);
        for (const QString &name : ndr)
            QTest::newRow(qPrintable(name)) << name << name.section(u'-', 3).toUInt(nullptr, 16);
    }
    void writtenBySamba()
    {
        QFETCH(QString, name);
        QFETCH(unsigned, mask);
        const QByteArray value = fixture(name);
        QVERIFY(!value.isEmpty());
        QCOMPARE(parseDosAttribValue(value), mask);
        // Rewritten with every other mask, the value keeps Samba's block and layout: the
        // fields after the attribute stay byte for byte.
        for (unsigned other : {0x0u, 0x1u, 0x2u, 0x7u, 0x20u, 0x27u}) {
            const QByteArray updated = updatedDosAttribValue(value, other);
            QCOMPARE(parseDosAttribValue(updated), other);
            const qsizetype tail = name.contains(QLatin1String("-v1-")) ? 36 : 8;
            QCOMPARE(updated.right(tail), value.right(tail));
        }
    }

    // Writing a mask keeps what Samba stored beside it and reads back as the mask.
    // The value written is exactly Samba's layout for the new text, with the old
    // block and the new attribute in it (marked present from version 3 on).
    void updates_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing before") << QByteArray() << 0x22u << QByteArray("0x22");
        QTest::newRow("text before") << QByteArray("0x1") << 0x2u << QByteArray("0x2");
        QTest::newRow("version 1 block")
            << sambaValue("0x2", 1, blockV1(0x2)) << 0x21u << sambaValue("0x21", 1, blockV1(0x21));
        QTest::newRow("version 3 block") << sambaValue("0x22", 3, blockV3(0x11, 0x22)) << 0x1u
                                         << sambaValue("0x1", 3, blockV3(0x11, 0x1));
        QTest::newRow("version 4, attribute not marked")
            << sambaValue("", 4, blockV4(0x10, 0)) << 0x4u
            << sambaValue("0x4", 4, blockV4(0x11, 0x4));
        QTest::newRow("shorter text") << sambaValue("0x123", 4, blockV4(0x11, 0x123)) << 0x2u
                                      << sambaValue("0x2", 4, blockV4(0x11, 0x2));
        QTest::newRow("empty text, as Samba 4.17 writes")
            << sambaValue("", 5, blockV4(0x11, 0x20)) << 0x3u
            << sambaValue("0x3", 5, blockV4(0x11, 0x3));
        QTest::newRow("unknown version")
            << sambaValue("0x22", 9, blockV4(0x1, 0x22)) << 0x2u << QByteArray("0x2");
        QByteArray earlier("0x2\0\5\0\0\0\5\0\0\0", 12);
        for (quint64 field : blockV4(0x11, 0x2))
            appendLe(earlier, field, 4);
        QTest::newRow("this program's earlier layout")
            << earlier << 0x20u << sambaValue("0x20", 5, blockV4(0x11, 0x20));
    }
    void updates()
    {
        QFETCH(QByteArray, old);
        QFETCH(unsigned, mask);
        QFETCH(QByteArray, expected);
        const QByteArray updated = updatedDosAttribValue(old, mask);
        QCOMPARE(updated.toHex(' '), expected.toHex(' '));
        QCOMPARE(parseDosAttribValue(updated), mask);
    }
};

QTEST_GUILESS_MAIN(DosAttribValueTest)
#include "tst_dos_attrib_value.moc"

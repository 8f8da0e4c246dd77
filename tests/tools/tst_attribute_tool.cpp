// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"
#include "platform/file_attributes.h"
#include "platform/file_names.h"
#include "platform/file_probe.h"
#include "support/ordinary_user.h"
#include "support/test_support.h"
#include "support/tree_snapshot.h"
#include "tools/attribute_tool.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace vantaloop;
using tools::AttributeInputs;

namespace {

// Each value is one user action on AttributeInputs; rules_data stores them as plain ints, and the
// four Box values are consecutive so that act can turn them into box indices 0 to 3.
enum Action { Normal, Box0, Box1, Box2, Box3, Unbox1, Recursive, SelectFiles, TypeExtension };

// Replays one action on the inputs, so a data row can describe a whole sequence of clicks as a
// list; Unbox1 is the only action that clears a box, and TypeExtension always types "jpg".
void act(AttributeInputs &inputs, Action action)
{
    switch (action) {
    case Normal:
        inputs.selectNormal();
        break;
    case Box0:
    case Box1:
    case Box2:
    case Box3:
        // Box0 through Box3 become indices 0 to 3 by subtraction, e.g. Box2 - Box0 gives 2, so the
        // enum order must match the boxes' order.
        inputs.clickBox(action - Box0, true);
        break;
    case Unbox1:
        inputs.clickBox(1, false);
        break;
    case Recursive:
        inputs.clickRecursive(true);
        break;
    case SelectFiles:
        inputs.userSelectedFiles();
        break;
    case TypeExtension:
        inputs.editExtension(QStringLiteral("jpg"));
        break;
    }
}

// Writes one byte under "user.probe" and reports whether setxattr returned 0; any error gives
// false and the caller skips. The probe attribute stays on the file, so later snapshots of that
// file include it.
bool xattrsWork(const QString &path)
{
    return ::setxattr(QFile::encodeName(path).constData(), "user.probe", "1", 1, 0) == 0;
}

} // namespace

// QtTest cases for the attribute tool: the input rules of AttributeInputs, the extension filter,
// and attributes written to real files; rows that need user extended attributes are skipped where
// the file system refuses them.
class AttributeToolTest : public QObject {
    Q_OBJECT

private slots:
    // The control rules and the mask they leave.
    void rules_data()
    {
        // Each row is a list of actions replayed on a fresh AttributeInputs and the state expected
        // afterwards: the mask, whether Normal is selected, whether Recursive is on and the
        // extension text.
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QString>("extension");
        // At opening Normal is selected, the mask is 0 and the extension box reads "*.*".
        QTest::newRow("at opening") << QList<int>{} << 0u << true << false << "*.*";
        QTest::newRow("read-only and hidden")
            << QList<int>{Box0, Box1} << 3u << false << false << "*.*";
        // Read-only and hidden alone give 3, so the other two boxes together add 36, the same
        // value maskOnARealFile names system and archive.
        QTest::newRow("every box")
            << QList<int>{Box0, Box1, Box2, Box3} << 39u << false << false << "*.*";
        QTest::newRow("normal clears the boxes")
            << QList<int>{Box0, Box1, Normal} << 0u << true << false << "*.*";
        // Unchecking the only checked box leaves mask 0 but does not reselect Normal on its own.
        QTest::newRow("last box unchecked: no normal, mask 0")
            << QList<int>{Box1, Unbox1} << 0u << false << false << "*.*";
        // Selecting files empties the extension box and switches Recursive off, even though it was
        // on before.
        QTest::newRow("selecting files empties the box and recursion")
            << QList<int>{Recursive, SelectFiles} << 0u << true << false << "";
        // Typing an extension keeps Recursive on, unlike selecting files; Normal stays selected
        // because no box was clicked.
        QTest::newRow("typing keeps recursion")
            << QList<int>{Recursive, TypeExtension} << 0u << true << true << "jpg";
    }
    // Each action's effect depends on the earlier ones, so the whole list is replayed on one
    // inputs object before the four values are compared.
    void rules()
    {
        QFETCH(QList<int>, actions);
        QFETCH(unsigned, mask);
        QFETCH(bool, normal);
        QFETCH(bool, recursive);
        QFETCH(QString, extension);
        AttributeInputs inputs;
        for (int action : actions)
            act(inputs, Action(action));
        QCOMPARE(inputs.mask(), mask);
        QCOMPARE(inputs.normal(), normal);
        QCOMPARE(inputs.recursive(), recursive);
        QCOMPARE(inputs.extension(), extension);
    }

    // takeClearSelection returns a one-shot flag and resets it: switching Recursive on or editing
    // the extension sets it, a second take returns false, and switching Recursive off does not set
    // it.
    void selectionIsClearedByRecursiveAndTyping()
    {
        AttributeInputs inputs;
        QVERIFY(!inputs.takeClearSelection());
        inputs.clickRecursive(true);
        QVERIFY(inputs.takeClearSelection());
        QVERIFY(!inputs.takeClearSelection());
        inputs.clickRecursive(false);
        QVERIFY(!inputs.takeClearSelection());
        inputs.editExtension(QStringLiteral("gif"));
        QVERIFY(inputs.takeClearSelection());
    }

    // One reading of the extension box for the file list and for what qualifies.
    void extensionBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("qualifies");
        // A bare extension matches whatever the letter case, "jpg" against "a.JPG", but not a name
        // that is only "jpg" with no dot before it.
        QTest::newRow("bare extension") << "jpg"
                                        << "a.JPG" << true;
        QTest::newRow("bare extension, other file") << "jpg"
                                                    << "a.gif" << false;
        QTest::newRow("bare extension, not the name itself") << "jpg"
                                                             << "jpg" << false;
        QTest::newRow("pattern") << "*.jpg"
                                 << "a.jpg" << true;
        // "*.*" also matches a name without any dot, such as "README".
        QTest::newRow("every file") << "*.*"
                                    << "README" << true;
        // Patterns separated by ";" are each tried, so "b.gif" qualifies through the first one.
        QTest::newRow("several") << "*.gif;*.jpg"
                                 << "b.gif" << true;
    }
    void extensionBox()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, qualifies);
        QCOMPARE(platform::NamePattern(tools::filterForExtension(text)).matches(name), qualifies);
    }

    // The attributes become exactly the mask: read-only is the write permission, the
    // rest are stored where Samba and Wine read them.
    void maskOnARealFile_data()
    {
        // Two masks are applied in turn to one file, and the second must replace the first
        // completely: 36 then 3 leaves exactly 3.
        QTest::addColumn<unsigned>("first");
        QTest::addColumn<unsigned>("second");
        QTest::newRow("read-only, then normal") << 1u << 0u;
        QTest::newRow("system and archive become read-only and hidden") << 36u << 3u;
        QTest::newRow("hidden, then archive") << 2u << 32u;
    }
    void maskOnARealFile()
    {
        QFETCH(unsigned, first);
        QFETCH(unsigned, second);
        QTemporaryDir dir;
        const QString path = testing::writeFile(dir, QStringLiteral("f.jpg"), "content");
        if (!xattrsWork(path))
            QSKIP("this file system keeps no user extended attributes");
        for (unsigned mask : {first, second}) {
            // setFileAttributes returns an empty string on success and a message otherwise, so the
            // message shows up in the failure output.
            QCOMPARE(platform::setFileAttributes(path, mask), QString());
            QCOMPARE(platform::fileAttributes(path), mask);
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            // Mask bit 1 must match a cleared owner write bit, and a clear bit 1 must leave owner
            // write set.
            QCOMPARE((info.st_mode & S_IWUSR) == 0, (mask & 1u) != 0);
            // When read-only, group and other write must be cleared as well; when bit 1 is clear
            // this line always passes.
            QCOMPARE((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (mask & 1u), false);
        }
        // The content is unchanged after both writes, so only the file's metadata was touched.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("content"));
    }

    // Samba's binary form keeps its other fields when the attribute is written.
    void sambaFieldsSurvive()
    {
        QTemporaryDir dir;
        const QString path = testing::writeFile(dir, QStringLiteral("s.jpg"));
        // "0x20", padding, version 4, tag 4, flags 0x11, attribute 0x20, two times.
        QByteArray samba("0x20\0\0\4\0\4\0\0\0\x11\0\0\0\x20\0\0\0", 20);
        // The 16 appended bytes are all different, so the endsWith check below notices any of them
        // moved or changed.
        samba += QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x11\x12\x13\x14\x15\x16\x17\x18", 16);
        // The explicit size keeps the embedded zero bytes that a C string would cut off; if the
        // write fails, the file system keeps no user attributes and the test is skipped.
        if (::setxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", samba.constData(),
                       size_t(samba.size()), 0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        QCOMPARE(platform::setFileAttributes(path, 0x6), QString());
        // 256 bytes is larger than the 36-byte value written, so the returned length covers the
        // whole stored value.
        char value[256];
        const ssize_t length =
            ::getxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", value, sizeof value);
        QVERIFY(length > 0);
        const QByteArray stored(value, int(length));
        QCOMPARE(platform::parseDosAttribValue(stored), 0x6u);
        // The text at the front is rewritten as "0x6" with its terminating zero, while the final
        // 16 bytes must come back unchanged.
        QVERIFY(stored.startsWith(QByteArray("0x6\0", 4)));
        QVERIFY(stored.endsWith(samba.right(16)));
    }

    // Apply in each way: selected files, an extension, an extension with Recursive.
    void applyWays()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        for (const char *name : {"a.jpg", "b.JPG", "c.gif", "sub/d.jpg"})
            testing::writeFile(dir, QLatin1String(name));
        if (!xattrsWork(dir.filePath("a.jpg")))
            QSKIP("this file system keeps no user extended attributes");
        // True only when the attributes are exactly 2, so a file with any other bit set as well
        // counts as not hidden.
        const auto hidden = [&dir](const char *name) {
            return platform::fileAttributes(dir.filePath(QLatin1String(name))) == 2u;
        };

        // With files selected only the listed name gets the mask; a.jpg stays unchanged at this
        // point.
        AttributeInputs selected;
        selected.clickBox(1, true);
        selected.userSelectedFiles();
        QVERIFY(tools::applyAttributes(dir.path(), selected, {"c.gif"}).isEmpty());
        QVERIFY(hidden("c.gif") && !hidden("a.jpg"));

        // With extension "jpg" and no selection the match ignores letter case (b.JPG), and without
        // Recursive sub is not entered.
        AttributeInputs byExtension;
        byExtension.clickBox(1, true);
        byExtension.editExtension(QStringLiteral("jpg"));
        QVERIFY(tools::applyAttributes(dir.path(), byExtension, {}).isEmpty());
        QVERIFY(hidden("a.jpg") && hidden("b.JPG") && !hidden("sub/d.jpg"));

        // The same inputs with Recursive switched on now reach sub/d.jpg; the files already hidden
        // are simply written again.
        byExtension.clickRecursive(true);
        QVERIFY(tools::applyAttributes(dir.path(), byExtension, {}).isEmpty());
        QVERIFY(hidden("sub/d.jpg"));

        // Recursive with an empty box visits every folder and changes no file.
        AttributeInputs none;
        // A box is checked so the mask is not 0; selecting files then empties the extension box,
        // so with Recursive on and no files given nothing matches and the earlier hidden
        // attributes stay.
        none.clickBox(2, true);
        none.userSelectedFiles();
        none.clickRecursive(true);
        QVERIFY(tools::applyAttributes(dir.path(), none, {}).isEmpty());
        QVERIFY(hidden("a.jpg") && hidden("sub/d.jpg"));
    }

    // As an ordinary user, not root: the attribute is written while the file may
    // still be written, the permissions last, so read-only with or without the other
    // boxes applies whole, also to a file that is read-only already.
    void asAnOrdinaryUser_data()
    {
        QTest::addColumn<QList<unsigned>>("masks"); // applied in turn
        QTest::newRow("read-only") << QList<unsigned>{0x1};
        QTest::newRow("read-only and hidden") << QList<unsigned>{0x3};
        QTest::newRow("all four") << QList<unsigned>{0x27};
        QTest::newRow("read-only, then hidden as well") << QList<unsigned>{0x1, 0x3};
        QTest::newRow("read-only and hidden, then normal") << QList<unsigned>{0x3, 0x0};
        QTest::newRow("read-only and hidden, then hidden") << QList<unsigned>{0x3, 0x2};
        // 0x25 is read-only plus the 0x24 of system and archive; then 0x1 must clear those two
        // while the file stays read-only.
        QTest::newRow("read-only, system, archive, then read-only") << QList<unsigned>{0x25, 0x1};
    }
    void asAnOrdinaryUser()
    {
        QFETCH(QList<unsigned>, masks);
        testing::Tree tree({});
        if (!xattrsWork(tree.path()))
            QSKIP("this file system keeps no user extended attributes");
        const QByteArray report = testing::asOrdinaryUser(
            [&] {
                // Collects messages from every setAttributes call; the joined lines become the
                // report, so an empty report means every mask applied.
                platform::Failures failures;
                if (!testing::makeTree(tree.path(), {"f.jpg=content"}))
                    return QByteArray("the file could not be made");
                for (unsigned mask : masks)
                    tools::setAttributes(tree.path(), {"f.jpg"}, mask, failures);
                return testing::failureLines(failures).join(u'\n').toUtf8();
            },
            {tree.path()});
        QCOMPARE(report, QByteArray());
        const unsigned mask = masks.last();
        QCOMPARE(platform::fileAttributes(tree.path("f.jpg")), mask);
        const QString entry = tree.now().value("f.jpg");
        // Snapshot entries start with the type and octal mode: 444 when read-only, 644 otherwise,
        // so read-only clears every write bit and clearing it gives back owner write only.
        QVERIFY2(entry.startsWith((mask & 1u) ? "file 444 " : "file 644 "), qPrintable(entry));
        QVERIFY2(entry.endsWith("content=content"), qPrintable(entry));
    }

    // Links have no attributes of their own on Linux: they are left as they are and
    // named, never followed, and a recursive run does not enter a link to a folder.
    void linksAreLeftAsTheyAre()
    {
        // "=" gives a file's content and "->" a symbolic link's target; A/ext leads to a folder
        // outside A.
        testing::Tree tree({"A/own.jpg=own", "A/lnk.jpg->../outside/pic.jpg", "A/ext->../outside",
                            "outside/pic.jpg=pic", "outside/deep.jpg=deep"});
        if (!xattrsWork(tree.path("A/own.jpg")))
            QSKIP("this file system keeps no user extended attributes");
        // The baseline is taken after the probe, so the probe attribute on own.jpg is already part
        // of it.
        tree.before = tree.now();
        const QString linkFailure =
            tree.path("A/lnk.jpg") +
            QStringLiteral(": A link has no attributes of its own; it was left as it is.");

        // The recursive run starts at A and must not enter A/ext, so only own.jpg and the reported
        // link are met.
        AttributeInputs recursive;
        recursive.clickBox(1, true);
        recursive.editExtension(QStringLiteral("jpg"));
        recursive.clickRecursive(true);
        QCOMPARE(testing::failureLines(tools::applyAttributes(tree.path("A"), recursive, {})),
                 QStringList{linkFailure});
        AttributeInputs selected;
        selected.clickBox(0, true);
        selected.userSelectedFiles();
        QCOMPARE(
            testing::failureLines(tools::applyAttributes(tree.path("A"), selected, {"lnk.jpg"})),
            QStringList{linkFailure});

        // Every entry except own.jpg must equal the baseline, which covers the link, the files it
        // leads to and the whole outside folder.
        QMap<QString, QString> expected = tree.before;
        expected.remove("A/own.jpg");
        QMap<QString, QString> now = tree.now();
        // own.jpg now carries the hex of "0x2" from the recursive run; the later read-only run
        // selected only lnk.jpg and did not reach it.
        QVERIFY(now.take("A/own.jpg").contains("dosattrib=" + QByteArray("0x2").toHex()));
        QCOMPARE(now, expected);
    }

    // The names come from the listing as it decodes them: a Latin-1 name gets the
    // attributes, and a valid name holding U+FFFD beside it does not.
    void aNameThatIsNotUtf8()
    {
        // Decoding the raw Latin-1 byte gives a name distinct from the valid one holding U+FFFD,
        // so both files can exist side by side.
        const QString latin1 = platform::decodeFileName("caf\xE9.jpg");
        const QString valid = QStringLiteral("caf\uFFFD.jpg");
        testing::Tree tree({latin1 + "=latin1", valid + "=valid"});
        if (!xattrsWork(tree.path(valid)))
            QSKIP("this file system keeps no user extended attributes");
        tree.before = tree.now();
        AttributeInputs inputs;
        inputs.clickBox(1, true);
        inputs.userSelectedFiles();
        QVERIFY(tools::applyAttributes(tree.path(), inputs, {latin1}).isEmpty());
        QCOMPARE(platform::fileAttributes(tree.path(latin1)), 0x2u);
        // The valid name's snapshot entry is unchanged, so the attribute did not land on the other
        // file.
        QCOMPARE(tree.now().value(valid), tree.before.value(valid));
    }

    // Samba keeps read-only in the attribute and leaves the permissions as they are.
    void readOnlyKeptBySamba()
    {
        testing::Tree tree({"s.jpg=content"});
        QFile fixture(QStringLiteral(VANTALOOP_FIXTURES "/dosattrib/samba-smbd-4.17-rh"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray samba = fixture.readAll();
        const QByteArray path = platform::encodeFileName(tree.path("s.jpg"));
        if (::setxattr(path.constData(), "user.DOSATTRIB", samba.constData(), size_t(samba.size()),
                       0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        // Read-only and hidden are read from the stored value alone.
        QCOMPARE(platform::fileAttributes(tree.path("s.jpg")), 0x3u);
        // Written back: the text, then Samba's block with its time, the attribute
        // changed.
        QCOMPARE(platform::setFileAttributes(tree.path("s.jpg"), 0x2), QString());
        QCOMPARE(platform::fileAttributes(tree.path("s.jpg")), 0x2u);
        char value[256];
        const ssize_t length = ::getxattr(path.constData(), "user.DOSATTRIB", value, sizeof value);
        // After the rewritten text and its zero come 5,0,5,0, the fixture's bytes 8 to 11, then
        // 2,0,0,0 in place of bytes 12 to 15 and every fixture byte from 16 on; toHex(' ') makes a
        // mismatch readable byte by byte.
        QCOMPARE(QByteArray(value, int(length)).toHex(' '),
                 (QByteArray("0x2\0\5\0\5\0", 8) + samba.sliced(8, 4) + QByteArray("\2\0\0\0", 4) +
                  samba.sliced(16))
                     .toHex(' '));
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(AttributeToolTest)
#include "tst_attribute_tool.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dos_attrib_value.h"
#include "platform/file_attributes.h"
#include "platform/file_probe.h"
#include "support/test_support.h"
#include "tools/attribute_tool.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace vantaloop;
using tools::AttributeInputs;

namespace {

enum Action { Normal, Box0, Box1, Box2, Box3, Unbox1, Recursive, SelectFiles, TypeExtension };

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

bool xattrsWork(const QString &path)
{
    return ::setxattr(QFile::encodeName(path).constData(), "user.probe", "1", 1, 0) == 0;
}

} // namespace

class AttributeToolTest : public QObject {
    Q_OBJECT

private slots:
    // The control rules and the mask they leave.
    void rules_data()
    {
        QTest::addColumn<QList<int>>("actions");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QString>("extension");
        QTest::newRow("at opening") << QList<int>{} << 0u << true << false << "*.*";
        QTest::newRow("read-only and hidden")
            << QList<int>{Box0, Box1} << 3u << false << false << "*.*";
        QTest::newRow("every box")
            << QList<int>{Box0, Box1, Box2, Box3} << 39u << false << false << "*.*";
        QTest::newRow("normal clears the boxes")
            << QList<int>{Box0, Box1, Normal} << 0u << true << false << "*.*";
        QTest::newRow("last box unchecked: no normal, mask 0")
            << QList<int>{Box1, Unbox1} << 0u << false << false << "*.*";
        QTest::newRow("selecting files empties the box and recursion")
            << QList<int>{Recursive, SelectFiles} << 0u << true << false << "";
        QTest::newRow("typing keeps recursion")
            << QList<int>{Recursive, TypeExtension} << 0u << true << true << "jpg";
    }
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
        QTest::newRow("bare extension") << "jpg"
                                        << "a.JPG" << true;
        QTest::newRow("bare extension, other file") << "jpg"
                                                    << "a.gif" << false;
        QTest::newRow("bare extension, not the name itself") << "jpg"
                                                             << "jpg" << false;
        QTest::newRow("pattern") << "*.jpg"
                                 << "a.jpg" << true;
        QTest::newRow("every file") << "*.*"
                                    << "README" << true;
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
            QCOMPARE(platform::setFileAttributes(path, mask), QString());
            QCOMPARE(platform::fileAttributes(path), mask);
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            QCOMPARE((info.st_mode & S_IWUSR) == 0, (mask & 1u) != 0);
            QCOMPARE((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (mask & 1u), false);
        }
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
        samba += QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x11\x12\x13\x14\x15\x16\x17\x18", 16);
        if (::setxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", samba.constData(),
                       size_t(samba.size()), 0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        QCOMPARE(platform::setFileAttributes(path, 0x6), QString());
        char value[256];
        const ssize_t length =
            ::getxattr(QFile::encodeName(path).constData(), "user.DOSATTRIB", value, sizeof value);
        QVERIFY(length > 0);
        const QByteArray stored(value, int(length));
        QCOMPARE(platform::parseDosAttribValue(stored), 0x6u);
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
        const auto hidden = [&dir](const char *name) {
            return platform::fileAttributes(dir.filePath(QLatin1String(name))) == 2u;
        };

        AttributeInputs selected;
        selected.clickBox(1, true);
        selected.userSelectedFiles();
        QVERIFY(tools::applyAttributes(dir.path(), selected, {"c.gif"}).isEmpty());
        QVERIFY(hidden("c.gif") && !hidden("a.jpg"));

        AttributeInputs byExtension;
        byExtension.clickBox(1, true);
        byExtension.editExtension(QStringLiteral("jpg"));
        QVERIFY(tools::applyAttributes(dir.path(), byExtension, {}).isEmpty());
        QVERIFY(hidden("a.jpg") && hidden("b.JPG") && !hidden("sub/d.jpg"));

        byExtension.clickRecursive(true);
        QVERIFY(tools::applyAttributes(dir.path(), byExtension, {}).isEmpty());
        QVERIFY(hidden("sub/d.jpg"));

        // Recursive with an empty box visits every folder and changes no file.
        AttributeInputs none;
        none.clickBox(2, true);
        none.userSelectedFiles();
        none.clickRecursive(true);
        QVERIFY(tools::applyAttributes(dir.path(), none, {}).isEmpty());
        QVERIFY(hidden("a.jpg") && hidden("sub/d.jpg"));
    }
};

QTEST_GUILESS_MAIN(AttributeToolTest)
#include "tst_attribute_tool.moc"

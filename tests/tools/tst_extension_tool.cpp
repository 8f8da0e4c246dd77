// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/name_pattern.h"
#include "support/test_support.h"
#include "tools/extension_tool.h"
#include "tools/tool_walk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vantaloop;
using tools::ExtensionSettings;

namespace {

// Every file below dir, by relative path, with its content: compared before and after
// a scenario, it shows that nothing was lost that the user did not agree to replace.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    const QDir root(dir);
    QStringList pending{dir};
    while (!pending.isEmpty()) {
        const QDir folder(pending.takeFirst());
        for (const QFileInfo &entry :
             folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.isDir()) {
                pending.append(entry.filePath());
                continue;
            }
            QFile file(entry.filePath());
            files.insert(root.relativeFilePath(entry.filePath()),
                         file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>");
        }
    }
    return files;
}

// A tree with the files given as "path=content".
struct Tree {
    QTemporaryDir dir;
    explicit Tree(const QStringList &files)
    {
        for (const QString &entry : files) {
            const QString path = entry.section(u'=', 0, 0);
            QDir(dir.path()).mkpath(QFileInfo(dir.filePath(path)).path());
            testing::writeFile(dir, path, entry.section(u'=', 1).toUtf8());
        }
    }
    QString path(const QString &relative = {}) const
    {
        return relative.isEmpty() ? dir.path() : dir.filePath(relative);
    }
};

} // namespace

class ExtensionToolTest : public QObject {
    Q_OBJECT

private slots:
    void endings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result"); // empty: left as it is
        QTest::newRow("any letter case") << "a.JPEG"
                                         << "jpeg"
                                         << "jpg"
                                         << "a.jpg";
        QTest::newRow("only the last ending") << "a.b.jpeg"
                                              << "jpeg"
                                              << "jpg"
                                              << "a.b.jpg";
        QTest::newRow("no dot") << "jpeg"
                                << "jpeg"
                                << "jpg" << QString();
        QTest::newRow("not at the end") << "a.jpeg.bak"
                                        << "jpeg"
                                        << "jpg" << QString();
        QTest::newRow("typed with its dot") << "a.jpeg"
                                            << ".jpeg"
                                            << "jpg" << QString();
        QTest::newRow("typed with its dot, two dots") << "a..jpeg"
                                                      << ".jpeg"
                                                      << "jpg"
                                                      << "a.jpg";
        QTest::newRow("empty old extension") << "a."
                                             << ""
                                             << "jpg" << QString();
        QTest::newRow("empty new extension") << "a.jpeg"
                                             << "jpeg"
                                             << ""
                                             << "a.";
        QTest::newRow("new extension in the case typed") << "a.jpeg"
                                                         << "JPEG"
                                                         << "JpG"
                                                         << "a.JpG";
        QTest::newRow("the whole name") << ".jpeg"
                                        << "jpeg"
                                        << "jpg"
                                        << ".jpg";
    }
    void endings()
    {
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, result);
        const std::optional<QString> renamed = tools::renamedName(name, {from, to});
        QCOMPARE(renamed.value_or(QString()), result);
    }

    void recursiveQuestionText()
    {
        QCOMPARE(tools::recursiveQuestion({"jpeg", "jpg"}, "/home/u/pics"),
                 QStringLiteral("Do you really want to change ALL files extension\nFrom jpeg To "
                                "jpg?\nIn this DIRECTORY /home/u/pics and it sub directories."));
    }

    // Renaming on real files: what ends on disk, the questions asked and what is
    // reported. Nothing the user did not agree to replace is lost.
    void renames_data()
    {
        QTest::addColumn<QStringList>("before"); // "name=content"
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("failures");
        QTest::newRow("plain rename")
            << QStringList{"a.jpeg=A", "b.txt=B"} << "jpg" << QList<bool>{}
            << QStringList{"a.jpg=A", "b.txt=B"} << 0 << 0;
        QTest::newRow("replace agreed") << QStringList{"x.jpeg=new", "x.jpg=old"} << "jpg"
                                        << QList<bool>{true} << QStringList{"x.jpg=new"} << 1 << 0;
        QTest::newRow("replace declined")
            << QStringList{"x.jpeg=new", "x.jpg=old"} << "jpg" << QList<bool>{false}
            << QStringList{"x.jpeg=new", "x.jpg=old"} << 1 << 0;
        QTest::newRow("letter case alone, no question")
            << QStringList{"a.jpeg=A"} << "JPEG" << QList<bool>{} << QStringList{"a.JPEG=A"} << 0
            << 0;
        QTest::newRow("the same name, nothing to do")
            << QStringList{"a.jpeg=A"} << "jpeg" << QList<bool>{} << QStringList{"a.jpeg=A"} << 0
            << 0;
        // "*" is an ordinary character: the new name is tested literally.
        QTest::newRow("wildcards are plain characters")
            << QStringList{"a.jpeg=A", "a.jpg=other"} << "*" << QList<bool>{}
            << QStringList{"a.*=A", "a.jpg=other"} << 0 << 0;
        QTest::newRow("a folder holds the new name")
            << QStringList{"c.jpeg=C", "c.jpg/inside=I"} << "jpg" << QList<bool>{}
            << QStringList{"c.jpeg=C", "c.jpg/inside=I"} << 0 << 1;
        QTest::newRow("a separator in the new extension")
            << QStringList{"d.jpeg=D"} << "x/y" << QList<bool>{} << QStringList{"d.jpeg=D"} << 0
            << 1;
        // Two files that both become one name: the second asks before it replaces.
        QTest::newRow("two become one")
            << QStringList{"e.JPEG=upper", "e.jpeg=lower"} << "jpg" << QList<bool>{false}
            << QStringList{"e.jpeg=lower", "e.jpg=upper"} << 1 << 0;
    }
    void renames()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, to);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, after);
        QFETCH(int, questions);
        QFETCH(int, failures);
        Tree tree(before);
        testing::ScriptedPrompts prompts;
        prompts.answers = answers;
        QStringList names;
        for (const QFileInfo &file : QDir(tree.path()).entryInfoList(QDir::Files, QDir::Name))
            names.append(file.fileName());
        const QStringList failed =
            tools::applyExtension(tree.path(), {"jpeg", to}, false, names, &prompts);

        QMap<QString, QByteArray> expected;
        for (const QString &entry : after)
            expected.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1).toUtf8());
        QCOMPARE(snapshot(tree.path()), expected);
        QCOMPARE(prompts.questions.size(), questions);
        QCOMPARE(failed.size(), failures);
        for (const QString &question : prompts.questions)
            QVERIFY(question.startsWith(
                QStringLiteral("Do you really want to override the existing file \n")));
    }

    // A hidden file the question does not see is never replaced, and the failure says
    // which file kept its name.
    void hiddenNameIsNeverReplaced()
    {
        Tree tree({"b.jpeg=visible", "b.jpg=hidden"});
        if (::setxattr(QFile::encodeName(tree.path("b.jpg")).constData(), "user.DOSATTRIB", "0x2",
                       3, 0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        testing::ScriptedPrompts prompts;
        const QStringList failed =
            tools::applyExtension(tree.path(), {"jpeg", "jpg"}, false, {"b.jpeg"}, &prompts);
        QVERIFY(prompts.questions.isEmpty());
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().startsWith(tree.path("b.jpeg")));
        QCOMPARE(snapshot(tree.path()),
                 (QMap<QString, QByteArray>{{"b.jpeg", "visible"}, {"b.jpg", "hidden"}}));
    }

    // A second name of the very file (a hard link) is found by the test: no question,
    // and both names keep the file.
    void newNameThatFindsTheFileItself()
    {
        Tree tree({"f.jpeg=F"});
        QVERIFY(::link(QFile::encodeName(tree.path("f.jpeg")).constData(),
                       QFile::encodeName(tree.path("f.jpg")).constData()) == 0);
        testing::ScriptedPrompts prompts;
        const QStringList failed =
            tools::applyExtension(tree.path(), {"jpeg", "jpg"}, false, {"f.jpeg"}, &prompts);
        QVERIFY(prompts.questions.isEmpty());
        QVERIFY(failed.isEmpty());
        QCOMPARE(snapshot(tree.path()).value("f.jpg"), QByteArray("F"));
    }

    // Recursive: B1, B, C, A; the current folder ends on the start folder.
    void recursiveWalkOrder()
    {
        Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b", "A/B/B1/b1.jpeg=b1", "A/C/c.jpeg=c",
                   "A/.hidden/h.jpeg=h"});
        QStringList visited;
        QDir::setCurrent(QDir::rootPath());
        const QStringList failed =
            tools::walkForTool(tree.path("A"), true, {}, platform::NamePattern("*.*"),
                               [&](const QString &folder, const QStringList &files, QStringList &) {
                                   visited.append(QDir(tree.path()).relativeFilePath(folder) +
                                                  u':' + files.join(u','));
                                   QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
                               });
        QVERIFY(failed.isEmpty());
        QCOMPARE(visited, (QStringList{"A/B/B1:b1.jpeg", "A/B:b.jpeg", "A/C:c.jpeg", "A:a.jpeg"}));
        QCOMPARE(QDir::currentPath(), QDir(tree.path("A")).canonicalPath());

        testing::ScriptedPrompts prompts;
        QVERIFY(
            tools::applyExtension(tree.path("A"), {"jpeg", "jpg"}, true, {}, &prompts).isEmpty());
        QCOMPARE(snapshot(tree.path()).keys(), (QStringList{"A/.hidden/h.jpeg", "A/B/B1/b1.jpg",
                                                            "A/B/b.jpg", "A/C/c.jpg", "A/a.jpg"}));
    }

    // A folder that cannot be read and a rename that fails do not stop the walk; both
    // are named afterwards.
    void failuresDoNotStopTheWalk()
    {
        Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b", "A/C/c.jpeg=c", "A/C/c.jpg/x=folder"});
        const FolderLister lister = [&](const QString &folder) {
            platform::FolderListing listing = platform::listFolder(folder);
            if (folder.endsWith(u"/B")) {
                listing.ok = false;
                listing.error = QStringLiteral("Permission denied");
            }
            return listing;
        };
        testing::ScriptedPrompts prompts;
        const QStringList failed = tools::walkForTool(
            tree.path("A"), true, {}, platform::NamePattern("*.*"),
            [&](const QString &folder, const QStringList &files, QStringList &failures) {
                tools::renameFiles(folder, files, {"jpeg", "jpg"}, &prompts, failures);
            },
            lister);
        QCOMPARE(failed.size(), 2);
        QVERIFY(failed.at(0).startsWith(tree.path("A/B")));
        QVERIFY(failed.at(1).startsWith(tree.path("A/C/c.jpeg")));
        QCOMPARE(snapshot(tree.path()).keys(),
                 (QStringList{"A/B/b.jpeg", "A/C/c.jpeg", "A/C/c.jpg/x", "A/a.jpg"}));
    }

    // A link to a folder above does not lead the walk round in a loop.
    void linkedFoldersAreWalkedOnce()
    {
        Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b"});
        QVERIFY(QFile::link(tree.path("A"), tree.path("A/B/up")));
        int visits = 0;
        tools::walkForTool(tree.path("A"), true, {}, platform::NamePattern("*.*"),
                           [&](const QString &, const QStringList &, QStringList &) { ++visits; });
        QCOMPARE(visits, 2);
    }
};

QTEST_GUILESS_MAIN(ExtensionToolTest)
#include "tst_extension_tool.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_names.h"
#include "platform/file_rename.h"
#include "platform/folder_listing.h"
#include "platform/name_pattern.h"
#include "platform/rename_calls_linux.h"
#include "support/fat_disk.h"
#include "support/test_support.h"
#include "support/tree_snapshot.h"
#include "tools/extension_tool.h"
#include "tools/tool_walk.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>
#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vantaloop;
using tools::ExtensionSettings;
using tools::RenameFacts;
using tools::RenameStep;

Q_DECLARE_METATYPE(RenameFacts)
Q_DECLARE_METATYPE(RenameStep)

namespace {

// Questions answered Yes, with something done to the folder while each is open.
class BusyPrompts : public testing::ScriptedPrompts {
public:
    std::function<void()> whileAsked;
    bool askYesNo(const QString &text, const QString &caption,
                  platform::MessageStyle style) override
    {
        if (whileAsked)
            whileAsked();
        answers = {true};
        return ScriptedPrompts::askYesNo(text, caption, style);
    }
};

// Puts a hook on the rename calls for as long as it lives.
struct CallHook {
    explicit CallHook(platform::RenameCallHook hook)
        : previous(platform::setRenameCallHook(std::move(hook)))
    {
    }
    ~CallHook() { platform::setRenameCallHook(previous); }
    CallHook(const CallHook &) = delete;
    CallHook &operator=(const CallHook &) = delete;
    platform::RenameCallHook previous;
};

// A file system without RENAME_NOREPLACE, RENAME_EXCHANGE and hard links, as FAT
// through FUSE answers.
int fatLikeCalls(platform::RenameCall call, const QByteArray &, const QByteArray &)
{
    switch (call) {
    case platform::RenameCall::NoReplace:
    case platform::RenameCall::Exchange:
        return EINVAL;
    case platform::RenameCall::Link:
        return EPERM;
    case platform::RenameCall::Replace:
        break;
    }
    return 0;
}

// Replaces the file at path by a new one with content: another file of that name.
void replaceWithAnother(const QString &path, const QByteArray &content)
{
    const QString parked = path + QStringLiteral(".other");
    QVERIFY(testing::makeTree(QFileInfo(parked).path(),
                              {QFileInfo(parked).fileName() + u'=' + QString::fromUtf8(content)}));
    QCOMPARE(::rename(platform::encodeFileName(parked).constData(),
                      platform::encodeFileName(path).constData()),
             0);
}

// A name that is not UTF-8 ("caf" and the Latin-1 byte E9) and a valid one that holds
// U+FFFD, as the folder listing decodes them.
QString latin1Name(const QString &ending)
{
    return platform::decodeFileName(QByteArray("caf\xE9.") + ending.toUtf8());
}
QString replacementName(const QString &ending)
{
    return QStringLiteral("caf\uFFFD.") + ending;
}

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

    // One file's step from what the file system showed: a fact that forbids a
    // replacement outranks those that would allow one.
    void stepsFromFacts_data()
    {
        QTest::addColumn<RenameFacts>("facts");
        QTest::addColumn<RenameStep>("step");
        RenameFacts taken;
        taken.nameTaken = true;
        taken.takenOrdinary = true;
        const auto with = [](RenameFacts facts, bool RenameFacts::*fact) {
            facts.*fact = true;
            return facts;
        };
        RenameFacts notAName = with(taken, &RenameFacts::findsItself);
        notAName.plainName = false;
        QTest::newRow("not a name, whatever else") << notAName << RenameStep::NotAName;
        QTest::newRow("renamed already")
            << with(taken, &RenameFacts::renamedThisPass) << RenameStep::Leave;
        QTest::newRow("a free name") << RenameFacts{} << RenameStep::Rename;
        QTest::newRow("itself respelled (also the same file)")
            << with(with(taken, &RenameFacts::findsItself), &RenameFacts::sameFile)
            << RenameStep::Respell;
        QTest::newRow("a hard link") << with(taken, &RenameFacts::sameFile) << RenameStep::SameFile;
        QTest::newRow("a link to the file there")
            << with(with(taken, &RenameFacts::linkToIt), &RenameFacts::takenThisPass)
            << RenameStep::LinkToItself;
        QTest::newRow("K.JPG made K.gif before K.jpg")
            << with(taken, &RenameFacts::takenThisPass) << RenameStep::TakenThisPass;
        QTest::newRow("another ordinary file") << taken << RenameStep::AskToReplace;
        RenameFacts folder;
        folder.nameTaken = true;
        QTest::newRow("a folder or a link that leads nowhere") << folder << RenameStep::Rename;
    }
    void stepsFromFacts()
    {
        QFETCH(RenameFacts, facts);
        QFETCH(RenameStep, step);
        QCOMPARE(tools::renameStep(facts), step);
    }

    void recursiveQuestionText()
    {
        QCOMPARE(tools::recursiveQuestion({"jpeg", "jpg"}, "/home/u/pics"),
                 QStringLiteral("Do you really want to change ALL files extension\nFrom jpeg To "
                                "jpg?\nIn this DIRECTORY /home/u/pics and it sub directories."));
    }

    // Renaming on real files: every entry's name, mode, attributes and content after
    // the pass, the questions asked and what is reported. Nothing the user did not
    // agree to replace is lost.
    void renames_data()
    {
        QTest::addColumn<QStringList>("before"); // entries, as testing::makeTree takes them
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("after"); // "new<old" or an unchanged name
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("failures");
        QTest::newRow("plain rename")
            << QStringList{"a.jpeg=A", "b.txt=B"} << "jpeg"
            << "jpg" << QList<bool>{} << QStringList{"a.jpg<a.jpeg", "b.txt"} << 0 << 0;
        QTest::newRow("replace agreed")
            << QStringList{"x.jpeg=new", "x.jpg=old"} << "jpeg"
            << "jpg" << QList<bool>{true} << QStringList{"x.jpg<x.jpeg"} << 1 << 0;
        QTest::newRow("replace declined")
            << QStringList{"x.jpeg=new", "x.jpg=old"} << "jpeg"
            << "jpg" << QList<bool>{false} << QStringList{"x.jpeg", "x.jpg"} << 1 << 0;
        QTest::newRow("letter case alone, no question")
            << QStringList{"a.jpeg=A"} << "jpeg"
            << "JPEG" << QList<bool>{} << QStringList{"a.JPEG<a.jpeg"} << 0 << 0;
        QTest::newRow("the same name, nothing to do")
            << QStringList{"a.jpeg=A"} << "jpeg"
            << "jpeg" << QList<bool>{} << QStringList{"a.jpeg"} << 0 << 0;
        // "*" is an ordinary character: the new name is tested literally.
        QTest::newRow("wildcards are plain characters")
            << QStringList{"a.jpeg=A", "a.jpg=other"} << "jpeg"
            << "*" << QList<bool>{} << QStringList{"a.*<a.jpeg", "a.jpg"} << 0 << 0;
        QTest::newRow("a folder holds the new name")
            << QStringList{"c.jpeg=C", "c.jpg/inside=I"} << "jpeg"
            << "jpg" << QList<bool>{} << QStringList{"c.jpeg", "c.jpg", "c.jpg/inside"} << 0 << 1;
        QTest::newRow("a separator in the new extension")
            << QStringList{"d.jpeg=D"} << "jpeg"
            << "x/y" << QList<bool>{} << QStringList{"d.jpeg"} << 0 << 1;
        // Two files that both become one name: the second is not offered the first's
        // new name to replace (that file did not hold it before Apply); it stays, and
        // the clash is reported.
        QTest::newRow("two become one")
            << QStringList{"e.JPEG=upper", "e.jpeg=lower"} << "jpeg"
            << "jpg" << QList<bool>{true} << QStringList{"e.jpeg", "e.jpg<e.JPEG"} << 0 << 1;
        QTest::newRow("two become one, a third held the name")
            << QStringList{"K.JPG=upper", "K.gif=old", "K.jpg=lower"} << "jpg"
            << "gif" << QList<bool>{true, true} << QStringList{"K.gif<K.JPG", "K.jpg"} << 1 << 1;
        QTest::newRow("a dangling link holds the new name")
            << QStringList{"g.jpeg=G", "g.jpg->nowhere"} << "jpeg"
            << "jpg" << QList<bool>{} << QStringList{"g.jpeg", "g.jpg"} << 0 << 1;

        // A link and the file it leads to are two files: neither replaces the other
        // without the question. A link never takes the place of the file it leads to
        // (it would lead to itself, the file lost): that is refused and reported.
        QTest::newRow("a link takes its target's name")
            << QStringList{"a.gif=picture", "a.jpg->a.gif"} << "jpg"
            << "gif" << QList<bool>{true} << QStringList{"a.gif", "a.jpg"} << 0 << 1;
        QTest::newRow("a link holds the new name, declined")
            << QStringList{"a.gif=picture", "a.jpg->a.gif"} << "gif"
            << "jpg" << QList<bool>{false} << QStringList{"a.gif", "a.jpg"} << 1 << 0;
        QTest::newRow("a link holds the new name, agreed")
            << QStringList{"a.gif=picture", "a.jpg->a.gif"} << "gif"
            << "jpg" << QList<bool>{true} << QStringList{"a.jpg<a.gif"} << 1 << 0;
        QTest::newRow("an alias link in another letter case")
            << QStringList{"IMG_0001.JPG=picture", "IMG_0001.jpg->IMG_0001.JPG"} << "jpg"
            << "JPG" << QList<bool>{true} << QStringList{"IMG_0001.JPG", "IMG_0001.jpg"} << 0 << 1;
        QTest::newRow("a link to a link to the file of the new name")
            << QStringList{"b.gif=picture", "b.png->b.gif", "b.jpg->b.png"} << "jpg"
            << "gif" << QList<bool>{true} << QStringList{"b.gif", "b.jpg", "b.png"} << 0 << 1;
        // Two names of one file: nothing is renamed, and the summary says so.
        QTest::newRow("hard links under both names")
            << QStringList{"f.jpeg=F", "f.jpg==f.jpeg"} << "jpeg"
            << "jpg" << QList<bool>{} << QStringList{"f.jpeg", "f.jpg"} << 0 << 1;
        // The file renamed into h.jpg.jpg is not renamed again when the list reaches
        // that name.
        QTest::newRow("renamed once in a pass")
            << QStringList{"h.jpg=H", "h.jpg.jpg=old"} << "jpg"
            << "jpg.jpg" << QList<bool>{true} << QStringList{"h.jpg.jpg<h.jpg"} << 1 << 0;

        // Names keep their bytes: the Latin-1 name becomes its own new name, never the
        // valid one holding U+FFFD, and the other way round.
        QTest::newRow("a Latin-1 name")
            << QStringList{latin1Name("jpeg") + "=latin1", replacementName("jpg") + "=valid"}
            << "jpeg"
            << "jpg" << QList<bool>{}
            << QStringList{latin1Name("jpg") + u'<' + latin1Name("jpeg"), replacementName("jpg")}
            << 0 << 0;
        QTest::newRow("a name holding U+FFFD")
            << QStringList{replacementName("jpeg") + "=valid", latin1Name("jpg") + "=latin1"}
            << "jpeg"
            << "jpg" << QList<bool>{}
            << QStringList{replacementName("jpg") + u'<' + replacementName("jpeg"),
                           latin1Name("jpg")}
            << 0 << 0;
    }
    void renames()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, after);
        QFETCH(int, questions);
        QFETCH(int, failures);
        const testing::Tree tree(before);
        testing::ScriptedPrompts prompts;
        prompts.answers = answers;
        const QStringList failed = testing::failureLines(
            tools::applyExtension(tree.path(), {from, to}, false, tree.files(), &prompts));

        QCOMPARE(tree.now(), tree.expected(after));
        QCOMPARE(prompts.questions.size(), questions);
        QCOMPARE(failed.size(), failures);
        for (const QString &question : prompts.questions)
            QVERIFY(question.startsWith(
                QStringLiteral("Do you really want to override the existing file \n")));
    }

    // A file system without RENAME_NOREPLACE, RENAME_EXCHANGE and hard links: each
    // rename is checked just before it is made, with the same results.
    void withoutNoReplaceOrLinks_data() { renames_data(); }
    void withoutNoReplaceOrLinks()
    {
        const CallHook hook(fatLikeCalls);
        renames();
    }

    // The same with Recursive, on the link cases: the walk treats links as the selection
    // does.
    void recursiveTreatsLinksAlike()
    {
        const testing::Tree tree({"IMG_0001.JPG=picture", "IMG_0001.jpg->IMG_0001.JPG",
                                  "sub/a.gif=pic", "sub/a.jpg->a.gif"});
        testing::ScriptedPrompts prompts;
        const QStringList failed = testing::failureLines(
            tools::applyExtension(tree.path(), {"jpg", "JPG"}, true, {}, &prompts));
        QCOMPARE(failed.size(), 1); // IMG_0001.jpg, a link to IMG_0001.JPG
        QVERIFY(prompts.questions.isEmpty());
        QCOMPARE(tree.now(), tree.expected({"IMG_0001.JPG", "IMG_0001.jpg", "sub", "sub/a.gif",
                                            "sub/a.JPG<sub/a.jpg"}));
    }

    // A file that changes at the new name while the question is open is not replaced:
    // after Yes only the very file asked about goes.
    void changesWhileAsked_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("another file put in its place") << 0 << false;
        QTest::newRow("written to") << 1 << false;
        QTest::newRow("removed") << 2 << true;
    }
    void changesWhileAsked()
    {
        QFETCH(int, change);
        QFETCH(bool, replaced);
        const testing::Tree tree({"x.jpeg=new", "x.jpg=old"});
        BusyPrompts prompts;
        QMap<QString, QString> atAnswer;
        prompts.whileAsked = [&] {
            const QString target = tree.path("x.jpg");
            if (change == 0) {
                replaceWithAnother(target, "another");
            } else if (change == 1) {
                QFile file(target);
                QVERIFY(file.open(QIODevice::Append));
                file.write("+more");
            } else {
                QVERIFY(QFile::remove(target));
            }
            atAnswer = tree.now();
        };
        const QStringList failed = testing::failureLines(
            tools::applyExtension(tree.path(), {"jpeg", "jpg"}, false, {"x.jpeg"}, &prompts));
        QCOMPARE(prompts.questions.size(), 1);
        if (replaced) {
            QVERIFY(failed.isEmpty());
            QCOMPARE(tree.now(), tree.expected({"x.jpg<x.jpeg"}));
        } else {
            QCOMPARE(failed,
                     QStringList{tree.path("x.jpeg") + ": " + platform::changedMeanwhile()});
            QCOMPARE(tree.now(), atAnswer);
        }
    }

    // Between the answer and the rename another file takes the name: the exchange
    // brings back a file that is not the one asked about, so it is swapped back.
    void changesJustBeforeTheReplace()
    {
        const testing::Tree tree({"x.jpeg=new", "x.jpg=old"});
        QMap<QString, QString> atCall;
        const CallHook hook([&](platform::RenameCall call, const QByteArray &, const QByteArray &) {
            if (call == platform::RenameCall::Exchange && atCall.isEmpty()) {
                replaceWithAnother(tree.path("x.jpg"), "another");
                atCall = tree.now();
            }
            return 0;
        });
        testing::ScriptedPrompts prompts;
        prompts.answers = {true};
        const QStringList failed = testing::failureLines(
            tools::applyExtension(tree.path(), {"jpeg", "jpg"}, false, {"x.jpeg"}, &prompts));
        QCOMPARE(failed, QStringList{tree.path("x.jpeg") + ": " + platform::changedMeanwhile()});
        QCOMPARE(tree.now(), atCall);
    }

    // A new spelling of the file's own name never replaces a file that appears at that
    // name meanwhile, with the flag or without it: the file goes back to its name.
    void respellingReplacesNothing_data()
    {
        QTest::addColumn<bool>("flags");
        QTest::newRow("RENAME_NOREPLACE") << true;
        QTest::newRow("checked just before") << false;
    }
    void respellingReplacesNothing()
    {
        QFETCH(bool, flags);
        const testing::Tree tree({"a.JPG=A"});
        QMap<QString, QString> atCall;
        const CallHook hook([&](platform::RenameCall call, const QByteArray &from,
                                const QByteArray &to) {
            if (from.contains(".vantaloop-rename-") && to.endsWith("/a.jpg") && atCall.isEmpty()) {
                testing::makeTree(tree.path(), {"a.jpg=appeared"});
                atCall = tree.now();
            }
            return flags ? 0 : fatLikeCalls(call, from, to);
        });
        QCOMPARE(platform::respellFile(tree.path("a.JPG"), tree.path("a.jpg")),
                 QString::fromLocal8Bit(std::strerror(EEXIST)));
        QVERIFY(atCall.contains("a.jpg"));
        QCOMPARE(tree.now(), (QMap<QString, QString>{{"a.JPG", tree.before.value("a.JPG")},
                                                     {"a.jpg", atCall.value("a.jpg")}}));
    }

    // FAT through FUSE, for real: letter case is ignored, each spelling has an inode
    // number of its own, and neither RENAME_NOREPLACE nor hard links exist.
    void fatThroughFuse_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("after"); // the names the folder now stores
        QTest::addColumn<int>("questions");
        QTest::newRow("plain rename") << QStringList{"a.jpeg=A"} << "jpeg"
                                      << "jpg" << QList<bool>{} << QStringList{"a.jpg"} << 0;
        QTest::newRow("letter case alone, the file itself")
            << QStringList{"IMG_0001.JPG=picture"} << "JPG"
            << "jpg" << QList<bool>{} << QStringList{"IMG_0001.jpg"} << 0;
        QTest::newRow("replace agreed") << QStringList{"x.jpeg=new", "x.jpg=old"} << "jpeg"
                                        << "jpg" << QList<bool>{true} << QStringList{"x.jpg"} << 1;
        QTest::newRow("another file in another letter case, declined")
            << QStringList{"b.jpeg=new", "B.JPG=old"} << "jpeg"
            << "jpg" << QList<bool>{false} << QStringList{"b.jpeg", "B.JPG"} << 1;
    }
    void fatThroughFuse()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, after);
        QFETCH(int, questions);
        const testing::FatDisk disk;
        if (!disk.mounted())
            QSKIP("mounting FAT through FUSE takes root, /dev/fuse, fusefat and dosfstools");
        QVERIFY(testing::makeTree(disk.path(), before));
        const auto stored = [&disk] {
            return testing::listedFiles(disk.path());
        };
        testing::ScriptedPrompts prompts;
        prompts.answers = answers;
        QCOMPARE(testing::failureLines(
                     tools::applyExtension(disk.path(), {from, to}, false, stored(), &prompts)),
                 QStringList());
        QCOMPARE(prompts.questions.size(), questions);
        QCOMPARE(stored(), after);
        // Every content is still there but the one the user agreed to lose.
        QStringList contents;
        for (const QString &entry : testing::treeSnapshot(disk.path()))
            contents.append(entry.section(QStringLiteral("content="), 1));
        QStringList expected;
        for (const QString &entry : before) {
            if (!(answers.value(0) && entry.endsWith(QLatin1String("=old"))))
                expected.append(entry.section(u'=', 1));
        }
        contents.sort();
        expected.sort();
        QCOMPARE(contents, expected);
    }

    // A hidden file the question does not see is never replaced, and the failure says
    // which file kept its name.
    void hiddenNameIsNeverReplaced()
    {
        testing::Tree tree({"b.jpeg=visible", "b.jpg=hidden"});
        if (::setxattr(QFile::encodeName(tree.path("b.jpg")).constData(), "user.DOSATTRIB", "0x2",
                       3, 0) != 0)
            QSKIP("this file system keeps no user extended attributes");
        tree.before = tree.now();
        testing::ScriptedPrompts prompts;
        const QStringList failed = testing::failureLines(
            tools::applyExtension(tree.path(), {"jpeg", "jpg"}, false, {"b.jpeg"}, &prompts));
        QVERIFY(prompts.questions.isEmpty());
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().startsWith(tree.path("b.jpeg")));
        QCOMPARE(tree.now(), tree.before);
    }

    // Recursive: B1, B, C, A; the current folder ends on the start folder.
    void recursiveWalkOrder()
    {
        testing::Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b", "A/B/B1/b1.jpeg=b1", "A/C/c.jpeg=c",
                            "A/.hidden/h.jpeg=h"});
        QStringList visited;
        QDir::setCurrent(QDir::rootPath());
        const platform::Failures failed = tools::walkForTool(
            tree.path("A"), true, {}, platform::NamePattern("*.*"),
            [&](const QString &folder, const QStringList &files, platform::Failures &) {
                visited.append(QDir(tree.path()).relativeFilePath(folder) + u':' +
                               files.join(u','));
                QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
            });
        QVERIFY(failed.isEmpty());
        QCOMPARE(visited, (QStringList{"A/B/B1:b1.jpeg", "A/B:b.jpeg", "A/C:c.jpeg", "A:a.jpeg"}));
        QCOMPARE(QDir::currentPath(), QDir(tree.path("A")).canonicalPath());

        testing::ScriptedPrompts prompts;
        QVERIFY(
            tools::applyExtension(tree.path("A"), {"jpeg", "jpg"}, true, {}, &prompts).isEmpty());
        QCOMPARE(tree.now(), tree.expected({"A", "A/.hidden", "A/.hidden/h.jpeg", "A/B", "A/B/B1",
                                            "A/B/B1/b1.jpg<A/B/B1/b1.jpeg", "A/B/b.jpg<A/B/b.jpeg",
                                            "A/C", "A/C/c.jpg<A/C/c.jpeg", "A/a.jpg<A/a.jpeg"}));
    }

    // K.JPG became K.gif in this pass; K.jpg, coming to the same name, is not offered
    // to replace it: no question, and the reason names the clash.
    void aNameThisPassMadeIsReported()
    {
        const testing::Tree tree({"K.JPG=upper", "K.jpg=lower"});
        testing::ScriptedPrompts prompts;
        prompts.answers = {true};
        const QStringList failed = testing::failureLines(
            tools::applyExtension(tree.path(), {"jpg", "gif"}, true, {}, &prompts));
        QVERIFY(prompts.questions.isEmpty());
        QCOMPARE(failed, QStringList{tree.path("K.jpg") +
                                     QStringLiteral(": Another file was just renamed to "
                                                    "\"K.gif\"; this one was left as it is.")});
        QCOMPARE(tree.now(), tree.expected({"K.gif<K.JPG", "K.jpg"}));
    }

    // A folder that cannot be read and a rename that fails do not stop the walk; both
    // are named afterwards.
    void failuresDoNotStopTheWalk()
    {
        testing::Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b", "A/C/c.jpeg=c", "A/C/c.jpg/x=folder"});
        const FolderLister lister = [&](const QString &folder) {
            platform::FolderListing listing = platform::listFolder(folder);
            if (folder.endsWith(u"/B")) {
                listing.ok = false;
                listing.error = QStringLiteral("Permission denied");
            }
            return listing;
        };
        testing::ScriptedPrompts prompts;
        const QStringList failed = testing::failureLines(tools::walkForTool(
            tree.path("A"), true, {}, platform::NamePattern("*.*"),
            [&](const QString &folder, const QStringList &files, platform::Failures &failures) {
                tools::renameFiles(folder, files, {"jpeg", "jpg"}, &prompts, failures);
            },
            lister));
        QCOMPARE(failed.size(), 2);
        QVERIFY(failed.at(0).startsWith(tree.path("A/B")));
        QVERIFY(failed.at(1).startsWith(tree.path("A/C/c.jpeg")));
        QCOMPARE(tree.now(), tree.expected({"A", "A/B", "A/B/b.jpeg", "A/C", "A/C/c.jpeg",
                                            "A/C/c.jpg", "A/C/c.jpg/x", "A/a.jpg<A/a.jpeg"}));
    }

    // "This folder and its sub folders" is that tree: a link to a folder, above or
    // anywhere else, is not entered, and nothing outside is renamed.
    void linksToFoldersAreNotEntered()
    {
        const testing::Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b", "A/B/up->..", "A/ext->../outside",
                                  "outside/o.jpeg=o", "A/o.jpeg->../outside/o.jpeg"});
        QStringList visited;
        tools::walkForTool(tree.path("A"), true, {}, platform::NamePattern("*.*"),
                           [&](const QString &folder, const QStringList &, platform::Failures &) {
                               visited.append(QDir(tree.path()).relativeFilePath(folder));
                           });
        QCOMPARE(visited, (QStringList{"A/B", "A"}));

        testing::ScriptedPrompts prompts;
        QCOMPARE(testing::failureLines(
                     tools::applyExtension(tree.path("A"), {"jpeg", "jpg"}, true, {}, &prompts)),
                 QStringList());
        // The link to a file is renamed itself; what it leads to keeps its name.
        QCOMPARE(tree.now(),
                 tree.expected({"A", "A/a.jpg<A/a.jpeg", "A/B", "A/B/b.jpg<A/B/b.jpeg", "A/B/up",
                                "A/ext", "A/o.jpg<A/o.jpeg", "outside", "outside/o.jpeg"}));
    }

    // A folder whose last entry is a link that leads nowhere is read whole, not
    // reported as unreadable and passed over.
    void brokenLinkLastInAFolder_data()
    {
        QTest::addColumn<bool>("looping");
        QTest::newRow("dangling") << false;
        QTest::newRow("looping") << true;
    }
    void brokenLinkLastInAFolder()
    {
        QFETCH(bool, looping);
        testing::Tree tree({"A/a.jpeg=a", "A/B/b.jpeg=b"});
        QVERIFY(testing::endWithBrokenLink(tree.path("A/B"), looping));
        tree.before = tree.now();
        testing::ScriptedPrompts prompts;
        QCOMPARE(testing::failureLines(
                     tools::applyExtension(tree.path("A"), {"jpeg", "jpg"}, true, {}, &prompts)),
                 QStringList());
        QCOMPARE(tree.now().value("A/B/b.jpg"), tree.before.value("A/B/b.jpeg"));
    }
};

QTEST_GUILESS_MAIN(ExtensionToolTest)
#include "tst_extension_tool.moc"

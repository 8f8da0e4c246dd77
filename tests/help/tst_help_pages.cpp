// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_pages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace vantaloop;

namespace {

// The pages the help project puts into the collection, as its table of contents lists
// them.
QStringList pagesOfTheHelpProject()
{
    // The macro is a string literal that the build defines, joined to the file name at compile
    // time. If the project cannot be read, the empty list makes the contents.html check fail
    // instead of passing quietly.
    QFile project(QStringLiteral(VANTALOOP_HELP_SOURCE "/vantaloop.qhp"));
    if (!project.open(QIODevice::ReadOnly))
        return {};
    QStringList pages;
    // The capture stops at a quote or a '#'. So ref="setup-window.html#add" gives
    // "setup-window.html", and a page whose sections only point into it still counts. Only
    // attributes inside <section ...> tags match.
    const QRegularExpression section(QStringLiteral("<section [^>]*ref=\"([^\"#]+)\""));
    // Every match is kept, so a page with several sections appears more than once, which
    // contains() does not mind.
    for (const QRegularExpressionMatch &match :
         section.globalMatch(QString::fromUtf8(project.readAll())))
        pages.append(match.captured(1));
    return pages;
}

} // namespace

// Checks the table that maps a window's object name to its help page, and checks it against the
// help project's pages.
class HelpPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Windows not in the table, and the empty name, map to an empty string, which is the contents
    // page.
    void pageOfEachWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");
        QTest::newRow("setup window") << "frmPrepare"
                                      << "setup-window.html";
        QTest::newRow("change extension") << "frmExtension"
                                          << "file-tools.html";
        QTest::newRow("change attribute") << "frmAttribute"
                                          << "file-tools.html";
        QTest::newRow("floating toolbar") << "frmOp"
                                          << "toolbars.html";
        QTest::newRow("image window") << "frmImage"
                                      << "playing.html";
        QTest::newRow("show settings") << "frmShowSettings"
                                       << "show-settings.html";
        QTest::newRow("presenter view") << "frmPresenter"
                                        << "two-screens.html";
        // The frame without a child, the About box, message boxes: the contents.
        QTest::newRow("main window") << "mdiMovie" << QString();
        QTest::newRow("About box") << "frmAbout" << QString();
        QTest::newRow("a window without a name") << QString() << QString();
        // The lookup is case-sensitive: one lower-case letter is enough to miss the entry.
        QTest::newRow("names are exact") << "frmprepare" << QString();
    }
    void pageOfEachWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, page);
        QCOMPARE(help::pageOf(window), page);
    }

    // Every page the table names is a page of the collection, so F1 never lands on a
    // page that is not there.
    void everyPageIsInTheCollection()
    {
        const QStringList collection = pagesOfTheHelpProject();
        // This guards against an unread project, which would leave nothing to compare against.
        QVERIFY(collection.contains(QStringLiteral("contents.html")));
        const QStringList windows = help::windowsWithPages();
        // An empty table would let the loop pass without checking anything.
        QVERIFY(!windows.isEmpty());
        for (const QString &window : windows) {
            const QString page = help::pageOf(window);
            // The message names the window as well as the page, so a failure shows which table
            // entry is wrong.
            QVERIFY2(collection.contains(page), qPrintable(window + QStringLiteral(": ") + page));
            // Listed in the project is not enough: the page file must also exist in the help
            // source folder.
            QVERIFY2(QFile::exists(QStringLiteral(VANTALOOP_HELP_SOURCE "/") + page),
                     qPrintable(page));
        }
    }
};

QTEST_GUILESS_MAIN(HelpPagesTest)
#include "tst_help_pages.moc"

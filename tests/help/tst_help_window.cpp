// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_window.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QImage>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

using namespace vantaloop;

namespace {

// The collection the build made, copied so that its search index is written here.
struct Collection {
    // dir is declared before path, so dir is already built when path's initializer calls filePath.
    // Reordering these two members would break that.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Vantaloop.qhc"));

    // Both files come from the build's program folder. The search index is then written into this
    // temporary folder, not beside the build's files.
    Collection()
    {
        for (const char *name : {"Vantaloop.qhc", "Vantaloop.qch"})
            QFile::copy(QLatin1String(VANTALOOP_PROGRAM_FOLDER "/") + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
    }
};

// fileName() drops the folders and the fragment, so ".../setup-window.html#add" compares as
// "setup-window.html".
QString shownPage(const HelpWindow &window)
{
    return window.pageView()->source().fileName();
}

} // namespace

// Each test builds its own copy of the collection and its own cache folder under it, so indexes
// from one test never reach another. The ScriptedPrompts object gathers any messages the window
// would show.
class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheContentsPage();
    void showsTheNamedPage_data();
    void showsTheNamedPage();
    void showsPicturesAndStyleFromTheCollection();
    void contentsAndIndexLeadToTheirPages();
    void oneClickOrAKeyShowsAContentsPage();
    void searchFindsThePages();
    void closeHelpClosesTheWindow();
    void escClosesTheWindow_data();
    void escClosesTheWindow();
    void leavesTheCollectionsFolderAsItWas();
    void notBlockedByTheModalWindowThatAskedForIt();
    void brokenCollectionGivesAMessage_data();
    void brokenCollectionGivesAMessage();
};

void TestHelpWindow::opensOnTheContentsPage()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    // The arguments are the collection, where messages go, and the cache folder. The cache folder
    // sits inside the temporary folder, so it is removed with it.
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    // Building the window shows nothing; only showContents or showPage opens it.
    QVERIFY(!window.isVisible());

    window.showContents();
    QVERIFY(window.isVisible());
    QCOMPARE(shownPage(window), QStringLiteral("contents.html"));
    QCOMPARE(window.pageView()->documentTitle(), QStringLiteral("Vantaloop Help"));
    // There are exactly three side tabs, and the tests below rely on this order: index 1 is the
    // index, 2 is search.
    QCOMPARE(window.sideTabs()->count(), 3);
    QCOMPARE(window.sideTabs()->tabText(0), QStringLiteral("Contents"));
    QCOMPARE(window.sideTabs()->tabText(1), QStringLiteral("Index"));
    QCOMPARE(window.sideTabs()->tabText(2), QStringLiteral("Search"));
    QVERIFY(prompts.messages.isEmpty());
}

// page is what is asked for, shown is the file that must end up displayed, and title is that
// document's title.
void TestHelpWindow::showsTheNamedPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("title");

    QTest::newRow("playing") << "playing.html"
                             << "playing.html"
                             << "Playing a show";
    QTest::newRow("toolbars") << "toolbars.html"
                              << "toolbars.html"
                              << "The toolbars and the record mode";
    QTest::newRow("setup window") << "setup-window.html"
                                  << "setup-window.html"
                                  << "Building a slide list";
    QTest::newRow("list files") << "list-files.html"
                                << "list-files.html"
                                << "List files";
    QTest::newRow("file tools") << "file-tools.html"
                                << "file-tools.html"
                                << "The file tools";
    QTest::newRow("welcome") << "welcome.html"
                             << "welcome.html"
                             << "The welcome screen, the demonstration and the About box";
    // An unknown page falls back to the contents page, with no message.
    QTest::newRow("no such page") << "no-such-page.html"
                                  << "contents.html"
                                  << "Vantaloop Help";
    // A path that climbs out of the help also falls back to the contents page instead of being
    // followed.
    QTest::newRow("outside the help") << "../../etc/passwd"
                                      << "contents.html"
                                      << "Vantaloop Help";
}

void TestHelpWindow::showsTheNamedPage()
{
    QFETCH(QString, page);
    QFETCH(QString, shown);
    QFETCH(QString, title);

    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    window.showPage(page);
    QVERIFY(window.isVisible());
    QCOMPARE(shownPage(window), shown);
    QCOMPARE(window.pageView()->documentTitle(), title);
    QVERIFY(prompts.messages.isEmpty());
}

void TestHelpWindow::showsPicturesAndStyleFromTheCollection()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    window.showPage(QStringLiteral("playing.html"));
    QTextBrowser *page = window.pageView();

    // The picture's URL is resolved against the page's own URL, so loadResource has to fetch it
    // from the collection. An empty or unreadable answer gives a null image.
    const QUrl picture = page->source().resolved(QUrl(QStringLiteral("images/playing.png")));
    const QImage image =
        QImage::fromData(page->loadResource(QTextDocument::ImageResource, picture).toByteArray());
    QVERIFY(!image.isNull());
    const QUrl style = page->source().resolved(QUrl(QStringLiteral("help.css")));
    // Finding "font-family" shows that the style sheet's text was served, not just some empty
    // answer.
    QVERIFY(page->loadResource(QTextDocument::StyleSheetResource, style)
                .toByteArray()
                .contains("font-family"));
}

void TestHelpWindow::contentsAndIndexLeadToTheirPages()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    window.showContents();
    QHelpEngine *engine = window.engine();
    QVERIFY(engine);

    // The contents are read in the background; choose "List files" once they are there.
    QHelpContentWidget *contents = engine->contentWidget();
    const QUrl listFiles =
        window.pageView()->source().resolved(QUrl(QStringLiteral("list-files.html")));
    // QTRY_VERIFY polls for up to five seconds while the contents model fills in the background.
    // Before that, indexOf gives an invalid index.
    QTRY_VERIFY(contents->indexOf(listFiles).isValid());
    // The activated signal is emitted directly, standing in for the user choosing the entry.
    emit contents->activated(contents->indexOf(listFiles));
    QCOMPARE(shownPage(window), QStringLiteral("list-files.html"));

    QHelpIndexWidget *index = engine->indexWidget();
    QTRY_VERIFY(index->model()->rowCount() > 0);
    // The filter leaves a single entry. Activating it must open setup-window.html at its "add"
    // anchor, so the fragment is checked as well as the file.
    index->filterIndices(QStringLiteral("Recursive"));
    QCOMPARE(index->model()->rowCount(), 1);
    index->setCurrentIndex(index->model()->index(0, 0));
    index->activateCurrentItem();
    QCOMPARE(window.pageView()->source().fileName(), QStringLiteral("setup-window.html"));
    QCOMPARE(window.pageView()->source().fragment(), QStringLiteral("add"));
}

// An entry of the contents shows its page at one click, and as the arrow keys reach it;
// the page shown marks its entry without leaving the place it was opened at.
void TestHelpWindow::oneClickOrAKeyShowsAContentsPage()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    // Opened at an anchor so that the check after the contents load can show that the anchor was
    // kept.
    window.showPage(QStringLiteral("setup-window.html#add"));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QHelpContentWidget *contents = window.engine()->contentWidget();
    const QUrl base = window.pageView()->source();
    QTRY_VERIFY(
        contents->indexOf(base.resolved(QUrl(QStringLiteral("list-files.html")))).isValid());
    // Marking the shown page's entry once the contents arrive must not move the view to the top of
    // the page.
    QCOMPARE(window.pageView()->source().fragment(), QStringLiteral("add"));

    const QModelIndex listFiles =
        contents->indexOf(base.resolved(QUrl(QStringLiteral("list-files.html"))));
    // Scrolling first makes visualRect fall inside the viewport, so the click lands on the entry.
    contents->scrollTo(listFiles);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualRect(listFiles).center());
    QCOMPARE(shownPage(window), QStringLiteral("list-files.html"));

    contents->setFocus();
    // Down moves the current entry to the next one. The page must follow without Enter being
    // pressed.
    QTest::keyClick(contents, Qt::Key_Down);
    const QModelIndex below = contents->currentIndex();
    QVERIFY(below != listFiles);
    // The whole URL is compared with the entry's, fragment included, not just the file name.
    QCOMPARE(window.pageView()->source(),
             window.engine()->contentModel()->contentItemAt(below)->url());
}

void TestHelpWindow::searchFindsThePages()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    window.showContents();
    QHelpSearchEngine *search = window.engine()->searchEngine();
    // Both spies are made before indexing or searching can finish, so neither signal is missed.
    QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
    QSignalSpy indexing(search, &QHelpSearchEngine::indexingFinished);
    QVERIFY(indexing.wait(20000));

    search->search(QStringLiteral("attributes"));
    QVERIFY(finished.wait(20000));
    // The first argument of searchingFinished is the number of hits, so zero here means the index
    // found nothing.
    QVERIFY(finished.first().first().toInt() > 0);
    QStringList pages;
    for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
        pages.append(result.url().fileName());
    QVERIFY2(pages.contains(QStringLiteral("file-tools.html")), qPrintable(pages.join(u' ')));
}

void TestHelpWindow::closeHelpClosesTheWindow()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    // Closing is also harmless after the first close: showContents below opens the window again on
    // the contents page.
    window.closeHelp(); // never opened: nothing to do
    QVERIFY(!window.isVisible());
    window.showPage(QStringLiteral("toolbars.html"));
    QVERIFY(window.isVisible());
    window.closeHelp();
    QVERIFY(!window.isVisible());
    window.showContents();
    QVERIFY(window.isVisible());
    QCOMPARE(shownPage(window), QStringLiteral("contents.html"));
}

// Where no window manager gives the window a close button (a kiosk, a plain X session)
// Esc closes it, wherever in it the keyboard is.
void TestHelpWindow::escClosesTheWindow_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("tab");
    // Each value is a widget's object name in the window. tab is the side tab that makes that
    // widget visible; the index's filter box lives on tab 1.
    QTest::newRow("the page") << "helpPage" << 0;
    QTest::newRow("the contents") << "helpContents" << 0;
    QTest::newRow("the index's box") << "helpIndexFilter" << 1;
}

void TestHelpWindow::escClosesTheWindow()
{
    QFETCH(QString, focus);
    QFETCH(int, tab);
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    window.showContents();
    // The window has to be active for key events to reach the widget that has focus.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *part = window.findChild<QWidget *>(focus);
    QVERIFY(part);
    window.sideTabs()->setCurrentIndex(tab);
    part->setFocus();
    // Focus moves through the event loop, hence the polling comparison.
    QTRY_COMPARE(QApplication::focusWidget(), part);
    QTest::keyClick(part, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

// The help and its search read and write a copy in the cache folder: the collection's
// own folder (the installed data folder) is left as it was, also where it could be
// written, as root can.
void TestHelpWindow::leavesTheCollectionsFolderAsItWas()
{
    Collection collection;
    // Each entry is a file's name, size and modification time to the millisecond, sorted so that
    // the order of traversal does not matter. Everything under "cache" is left out, since the
    // window writes there.
    const auto listing = [&collection] {
        QStringList entries;
        QDirIterator it(collection.dir.path(),
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (!file.filePath().startsWith(collection.dir.filePath(QStringLiteral("cache"))))
                entries.append(file.fileName() + QLatin1Char(' ') + QString::number(file.size()) +
                               QLatin1Char(' ') + file.lastModified().toString(Qt::ISODateWithMs));
        }
        entries.sort();
        return entries;
    };
    const QStringList before = listing();
    // Because the folder can be written, an unchanged listing shows that the window chose not to
    // write there.
    QVERIFY(QFileInfo(collection.dir.path()).isWritable());
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    window.showContents();
    QHelpSearchEngine *search = window.engine()->searchEngine();
    QSignalSpy indexing(search, &QHelpSearchEngine::indexingFinished);
    QSignalSpy finished(search, &QHelpSearchEngine::searchingFinished);
    QVERIFY(indexing.wait(20000));
    search->search(QStringLiteral("slide"));
    QVERIFY(finished.wait(20000));
    QCOMPARE(listing(), before);
    // The cached copy exists, so the index and search were written there instead.
    QVERIFY(QFileInfo::exists(collection.dir.filePath(QStringLiteral("cache/Vantaloop.qhc"))));
}

// Help asked for from a modal window (F1 in a message box) takes the user's clicks
// while that window stays open.
void TestHelpWindow::notBlockedByTheModalWindowThatAskedForIt()
{
    Collection collection;
    testing::ScriptedPrompts prompts;
    HelpWindow window(collection.path, &prompts, collection.dir.filePath(QStringLiteral("cache")));
    QWidget modal;
    // An application-modal window normally blocks input to every other window. The help window has
    // to be exempt from that.
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    window.showContents();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTabBar *tabs = window.sideTabs()->tabBar();
    QCOMPARE(tabs->currentIndex(), 0);
    // The click goes through the window handle, the way a real click arrives, so the modal block
    // applies. Tab 2 is Search, and its rectangle is mapped into window coordinates.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      tabs->mapTo(&window, tabs->tabRect(2).center()));
    QTRY_COMPARE(tabs->currentIndex(), 2);
    // Clicking in the help window must leave the modal window open.
    QVERIFY(modal.isVisible());
}

void TestHelpWindow::brokenCollectionGivesAMessage_data()
{
    // Empty: no collection at all; "real": the built collection without its pages.
    QTest::addColumn<QByteArray>("collectionBytes");

    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a collection") << QByteArray("this is not a help collection");
    // "real" is a marker: the built collection is copied in, and its .qch is not.
    QTest::newRow("collection without its pages") << QByteArray("real");
}

void TestHelpWindow::brokenCollectionGivesAMessage()
{
    QFETCH(QByteArray, collectionBytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vantaloop.qhc"));
    if (collectionBytes == "real")
        QFile::copy(QStringLiteral(VANTALOOP_PROGRAM_FOLDER "/Vantaloop.qhc"), path);
    else if (!collectionBytes.isEmpty())
        testing::writeFile(dir, QStringLiteral("Vantaloop.qhc"), collectionBytes);

    testing::ScriptedPrompts prompts;
    HelpWindow window(path, &prompts, dir.filePath(QStringLiteral("cache")));
    window.showContents();
    // The window stays hidden, and exactly one message names the collection file.
    QVERIFY(!window.isVisible());
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.messages.first().contains(QStringLiteral("Vantaloop.qhc")),
             qPrintable(prompts.messages.first()));

    // Asking again tries again, and says so again.
    window.showPage(QStringLiteral("playing.html"));
    QVERIFY(!window.isVisible());
    // The failure is not remembered: the second request tries again and adds a second message.
    QCOMPARE(prompts.messages.size(), 2);
}

// A full application is needed here, because the window and its widgets are shown.
QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_window.h"

#include "help/help_collection.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

namespace vantaloop {

namespace {

// The page the Contents button shows, and the one shown in place of a page the collection lacks.
const QString contentsPage = QStringLiteral("contents.html");
// The virtual folder of the project file (docs/help/vantaloop.qhp).
const QString virtualFolder = QStringLiteral("help");

// Stacks top over rest in a parentless box with no margins; rest takes all spare height, as the
// Index filter over its list does.
QWidget *column(QWidget *top, QWidget *rest)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(rest, 1);
    return box;
}

} // namespace

// A text browser that reads the pages, pictures and style sheet of the collection.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget *parent)
        : QTextBrowser(parent)
    {
    }
    void setEngine(QHelpEngine *engine) { m_engine = engine; }

    // Pages of the collection name their pictures and style sheet by qthelp URLs, which come from
    // the engine's data; any other URL, or any before setEngine, goes to QTextBrowser.
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (m_engine && name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine *m_engine = nullptr;
};

// No collection is read here: the engine is made on the first page shown. An empty cacheFolder
// means the user's cache location with "/help" added.
HelpWindow::HelpWindow(const QString &collection, platform::UserPrompts *prompts,
                       const QString &cacheFolder, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_collection(collection)
    , m_cacheFolder(cacheFolder.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                              QStringLiteral("/help")
                        : cacheFolder)
    , m_prompts(prompts)
    , m_tabs(new QTabWidget)
    , m_page(new HelpBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Vantaloop Help"));
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_page->setObjectName(QStringLiteral("helpPage"));
    // Links outside the collection open in the system's browser rather than in this page.
    m_page->setOpenExternalLinks(true);

    auto *bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    QAction *forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    QAction *home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Contents"));
    // Both stay disabled until the browser signals that its history allows the step.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_page, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_page, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, &HelpWindow::showContents);
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(column(bar, m_page));
    splitter->setStretchFactor(1, 1);
    // Starting widths: the side panel 260, the page 640; the stretch factor of 1 gives any further
    // width to the page.
    splitter->setSizes({260, 640});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(900, 640);
    // Esc closes the help, also where no window manager gives it a close button.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

HelpWindow::~HelpWindow() = default;

QTextBrowser *HelpWindow::pageView() const
{
    return m_page;
}

void HelpWindow::showContents()
{
    showPage(contentsPage);
}

void HelpWindow::showPage(const QString &page)
{
    // A collection that cannot be opened has already been reported by openCollection; nothing is
    // shown.
    if (!openCollection())
        return;
    QUrl url = pageUrl(page);
    // A page the collection does not hold yields no data and shows the contents instead.
    if (m_engine->fileData(url).isEmpty())
        url = pageUrl(contentsPage);
    showUrl(url);
    // Help asked for from a modal window (F1 in the About box, a message box or a file
    // dialog) belongs to that window, so the window does not block it.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == this)
        modal = nullptr;
    // winId() creates the native window, so windowHandle() is not null here even before the first
    // show().
    winId();
    // Help opened from no modal window drops a transient parent set on an earlier call.
    windowHandle()->setTransientParent(modal ? modal->window()->windowHandle() : nullptr);
    show();
    raise();
    activateWindow();
}

void HelpWindow::closeHelp()
{
    close();
}

QUrl HelpWindow::pageUrl(const QString &page) const
{
    return m_base.resolved(QUrl(page));
}

void HelpWindow::showUrl(const QUrl &url)
{
    // A page already shown is not loaded again when its entry or index item is chosen.
    if (m_page->source() != url)
        m_page->setSource(url);
    const QModelIndex entry = m_engine->contentWidget()->indexOf(url);
    if (entry.isValid()) {
        // Marking an entry changes the current index, which would call showUrl again through the
        // handler in buildSidePanel; the flag stops that and is restored when this scope ends.
        const QScopedValueRollback marking(m_markingEntry, true);
        m_engine->contentWidget()->setCurrentIndex(entry);
    }
}

void HelpWindow::reportFailure(const QString &reason)
{
    // Shown through the program's prompts with an exclamation icon; the reason follows on its own
    // line.
    m_prompts->showMessage(tr("The help cannot be shown.\n%1").arg(reason), QString(),
                           platform::MessageIcon::Exclamation);
}

bool HelpWindow::openCollection()
{
    // The engine is made once; each later call reuses it.
    if (m_engine)
        return true;
    const QFileInfo info(m_collection);
    if (!info.isFile()) {
        reportFailure(tr("The help collection \"%1\" is missing.")
                          .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
        return false;
    }
    // The engine and its search write beside the collection they read: they read a copy
    // in the user's cache, never the program's data folder, also where it could be
    // written (run as root, an installed collection could).
    QString error;
    const QString path = copyHelpCollection(info.absoluteFilePath(), m_cacheFolder, &error);
    if (path.isEmpty()) {
        reportFailure(error);
        return false;
    }

    // The engine belongs to this window; on failure it is deleted and m_engine stays null, so the
    // next showPage tries the whole opening again.
    auto *engine = new QHelpEngine(path, this);
    const bool ready = engine->setupData();
    const QStringList names = engine->registeredDocumentations();
    // The first registered namespace and the project's virtual folder; names.value(0) is an empty
    // string when nothing is registered, which the check below refuses.
    const QUrl base(QStringLiteral("qthelp://%1/%2/").arg(names.value(0), virtualFolder));
    if (!ready || names.isEmpty() ||
        engine->fileData(base.resolved(QUrl(contentsPage))).isEmpty()) {
        // A collection set up without error but lacking the contents page is described as holding
        // no pages.
        const QString reason = !ready ? engine->error() : tr("It holds no help pages.");
        delete engine;
        reportFailure(tr("The help collection \"%1\" cannot be read: %2")
                          .arg(QDir::toNativeSeparators(info.absoluteFilePath()), reason));
        return false;
    }
    m_engine = engine;
    m_base = base;
    m_page->setEngine(m_engine);
    // Runs after m_engine is set, since the side panel takes its widgets from the engine.
    buildSidePanel();
    // The index for the search is built in the background, once per collection.
    m_engine->searchEngine()->reindexDocumentation();
    return true;
}

void HelpWindow::buildSidePanel()
{
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
    // An entry's page shows as soon as the entry is chosen: one click, or the arrow keys.
    connect(contents->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_markingEntry)
                    return;
                // An index without an item is skipped.
                if (const QHelpContentItem *item = m_engine->contentModel()->contentItemAt(current))
                    showUrl(item->url());
            });
    // The contents are read in the background; show them unfolded, the page marked.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        m_engine->contentWidget()->expandAll();
        // Marks the entry of the page that was shown before the contents were ready.
        showUrl(m_page->source());
    });
    m_tabs->addTab(contents, tr("Contents"));

    auto *filter = new QLineEdit;
    filter->setObjectName(QStringLiteral("helpIndexFilter"));
    filter->setPlaceholderText(tr("Look for"));
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    // Each change of the text narrows the index to the keywords matching it; Enter opens the
    // highlighted keyword.
    connect(filter, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text); });
    connect(filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document) { showUrl(document.url); });
    // A keyword with several documents shows the first of them; the window offers no choice.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &documents) {
                if (!documents.isEmpty())
                    showUrl(documents.first().url);
            });
    m_tabs->addTab(column(filter, index), tr("Index"));

    QHelpSearchEngine *search = m_engine->searchEngine();
    QHelpSearchQueryWidget *query = search->queryWidget();
    QHelpSearchResultWidget *results = search->resultWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    results->setObjectName(QStringLiteral("helpSearchResults"));
    // The query widget's search signal starts a search for what the user typed; results arrive in
    // the result widget, whose links open here.
    connect(query, &QHelpSearchQueryWidget::search, search,
            [search, query] { search->search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showUrl);
    m_tabs->addTab(column(query, results), tr("Search"));
}

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a built help collection as the help window will read it: check_help FILE.qhc
// The collection opens and holds one documentation; every page is in its table of
// contents; every link, picture and style sheet of every page, every contents entry and
// every index keyword leads to a file of the collection, and to an anchor that exists.
// Prints each fault and exits with 1 when there is any.
#include <QCoreApplication>
#include <QEventLoop>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <functional>

namespace {

// Each check appends here instead of stopping, so one run reports every fault. main prints them
// only after the contents, the pages and the index have all been checked.
QStringList faults;

void fault(const QString &text)
{
    faults.append(text);
}

// Runs the event loop until start() has led to finished, or 30 s have passed.
template <typename Sender, typename Signal>
bool waitFor(Sender *sender, Signal finished, const std::function<void()> &start)
{
    // The slot sets done before quitting, and done is tested after start(). When finished is
    // already emitted during start(), the loop is never entered, so the run does not sit out the
    // full 30 s. The timeout uses the loop as its context, so it cannot fire once the loop is
    // gone. The result is false only on timeout.
    QEventLoop loop;
    bool done = false;
    QObject::connect(sender, finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    start();
    if (!done)
        loop.exec();
    return done;
}

QString withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery).toString();
}

class Collection {
public:
    // Keeps the stripped address of each file registered under ns, so checkTarget can look targets
    // up in the same form.
    explicit Collection(QHelpEngine &engine, const QString &ns)
        : m_engine(engine)
    {
        for (const QUrl &file : engine.files(ns, QString()))
            m_files.insert(withoutFragment(file));
    }

    const QSet<QString> &files() const { return m_files; }

    // Whether url names a file of the collection and, when it has one, an anchor in it.
    void checkTarget(const QUrl &url, const QString &from)
    {
        const QString file = withoutFragment(url);
        if (!m_files.contains(file)) {
            fault(QStringLiteral("%1: %2 is not in the collection").arg(from, url.path()));
            return;
        }
        // The anchor is sought only once the file is known to be in the collection. A URL without
        // a fragment needs no anchor.
        if (url.hasFragment() && !anchors(file).contains(url.fragment()))
            fault(QStringLiteral("%1: %2 has no anchor \"%3\"")
                      .arg(from, url.path(), url.fragment()));
    }

    // Each file is read and scanned once, then served from m_anchors. Any id="…" or name="…" value
    // in its text counts as an anchor, so <h2 id="setup"> makes "#setup" valid.
    QSet<QString> anchors(const QString &file)
    {
        if (!m_anchors.contains(file)) {
            static const QRegularExpression anchor(
                QStringLiteral(R"re(\b(?:id|name)="([^"]+)")re"));
            QSet<QString> found;
            const QString text = QString::fromUtf8(m_engine.fileData(QUrl(file)));
            for (const QRegularExpressionMatch &match : anchor.globalMatch(text))
                found.insert(match.captured(1));
            m_anchors.insert(file, found);
        }
        return m_anchors.value(file);
    }

private:
    QHelpEngine &m_engine;
    QSet<QString> m_files;
    // Anchor sets keyed by stripped file address, filled on first use by anchors().
    QHash<QString, QSet<QString>> m_anchors;
};

void checkPageLinks(QHelpEngine &engine, Collection &collection, const QString &page)
{
    // The pattern also accepts empty values, so href="" is reported below rather than passed over.
    static const QRegularExpression link(QStringLiteral(R"re(\b(?:href|src)="([^"]*)")re"));
    const QUrl base(page);
    const QString text = QString::fromUtf8(engine.fileData(base));
    for (const QRegularExpressionMatch &match : link.globalMatch(text)) {
        const QUrl target(match.captured(1));
        // Pages may point out of the help to the web; those are not ours to check.
        if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
            continue;
        if (match.captured(1).isEmpty())
            fault(QStringLiteral("%1: an empty link").arg(base.path()));
        else
            collection.checkTarget(base.resolved(target), base.path());
    }
}

QSet<QString> checkContents(QHelpEngine &engine, Collection &collection)
{
    QHelpContentModel *model = engine.contentModel();
    // On timeout the fault is recorded, but the walk still runs over whatever rows the model
    // holds.
    if (!waitFor(model, &QHelpContentModel::contentsCreated,
                 [&] { model->createContents(engine.currentFilter()); }))
        fault(QStringLiteral("the table of contents was not built in time"));
    QSet<QString> listed;
    // Depth-first recursion over column 0 of every level. Each entry's target is checked, and its
    // stripped address is recorded so main can find pages that no entry points at. A page listed
    // several times is stored once.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QHelpContentItem *item = model->contentItemAt(index);
            collection.checkTarget(item->url(),
                                   QStringLiteral("contents entry \"%1\"").arg(item->title()));
            listed.insert(withoutFragment(item->url()));
            walk(index);
        }
    };
    walk(QModelIndex());
    if (listed.isEmpty())
        fault(QStringLiteral("the table of contents is empty"));
    return listed;
}

void checkIndex(QHelpEngine &engine, Collection &collection)
{
    QHelpIndexModel *model = engine.indexModel();
    if (!waitFor(model, &QHelpIndexModel::indexCreated,
                 [&] { model->createIndex(engine.currentFilter()); }))
        fault(QStringLiteral("the index was not built in time"));
    // Each keyword shown in the index is looked up again. A keyword with no documents at all is a
    // fault of its own, besides any broken link among those it has.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString keyword = model->data(model->index(row, 0), Qt::DisplayRole).toString();
        const QList<QHelpLink> documents = engine.documentsForKeyword(keyword);
        if (documents.isEmpty())
            fault(QStringLiteral("index keyword \"%1\" leads nowhere").arg(keyword));
        for (const QHelpLink &document : documents)
            collection.checkTarget(document.url,
                                   QStringLiteral("index keyword \"%1\"").arg(keyword));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exit status 2 marks wrong usage, 1 a collection that cannot be opened or has faults, and 0 a
    // clean check.
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_help COLLECTION.qhc\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QHelpEngine engine(path);
    if (!engine.setupData()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(engine.error()));
        return 1;
    }
    const QStringList namespaces = engine.registeredDocumentations();
    // Collection is built from a single namespace, so anything but exactly one registered
    // documentation ends the run before any page is read.
    if (namespaces.size() != 1) {
        std::fprintf(stderr, "%s: expected one documentation, found %lld\n", qPrintable(path),
                     static_cast<long long>(namespaces.size()));
        return 1;
    }

    Collection collection(engine, namespaces.first());
    // The contents are checked first because the page loop below needs the listed set.
    const QSet<QString> listed = checkContents(engine, collection);
    for (const QString &file : collection.files()) {
        // Only .html files count as pages. They must be listed and have their links scanned;
        // pictures and style sheets are checked only as link targets.
        if (!file.endsWith(QLatin1String(".html")))
            continue;
        if (!listed.contains(file))
            fault(QStringLiteral("%1 is not in the table of contents").arg(QUrl(file).path()));
        checkPageLinks(engine, collection, file);
    }
    checkIndex(engine, collection);

    // std::as_const keeps the range-for from detaching the list.
    for (const QString &text : std::as_const(faults))
        std::fprintf(stderr, "%s\n", qPrintable(text));
    if (!faults.isEmpty())
        return 1;
    std::printf("%s: %lld files, all pages in the contents, no broken link\n", qPrintable(path),
                static_cast<long long>(collection.files().size()));
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/help_display.h"

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QTabWidget;
class QTextBrowser;

namespace vantaloop {

class HelpBrowser;

namespace platform {
class UserPrompts;
}

// Shows the help pages of a Qt Help collection: the contents, the index and a search
// beside the page. The collection is opened when help is first asked for; a missing or
// broken one is reported through the prompts, and asking again tries again.
class HelpWindow : public QWidget, public platform::HelpDisplay {
    Q_OBJECT

public:
    // collection: the Vantaloop.qhc to show. cacheFolder: where the copy of it that is
    // read, and its search index, are kept (empty: the user's cache folder).
    HelpWindow(const QString &collection, platform::UserPrompts *prompts,
               const QString &cacheFolder = QString(), QWidget *parent = nullptr);
    ~HelpWindow() override;

    void showContents() override;
    void showPage(const QString &page) override;
    void closeHelp() override;

    QTextBrowser *pageView() const;
    QTabWidget *sideTabs() const { return m_tabs; }
    // The engine once the collection is open, otherwise null.
    QHelpEngine *engine() const { return m_engine; }

private:
    bool openCollection();
    void buildSidePanel();
    void showUrl(const QUrl &url);
    QUrl pageUrl(const QString &page) const;
    void reportFailure(const QString &reason);

    QString m_collection;
    QString m_cacheFolder;
    platform::UserPrompts *m_prompts;
    QHelpEngine *m_engine = nullptr;
    QUrl m_base;
    QTabWidget *m_tabs;
    HelpBrowser *m_page;
    // The contents' entry is being marked for the page shown, not chosen by the user.
    bool m_markingEntry = false;
};

} // namespace vantaloop

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menus.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace vantaloop {

namespace {

// The object name that marks the File menu's recent-file array, both its separator and its
// entries; isRecentEntry compares against it.
const QString recentName = QStringLiteral("mnuFileArray");

// One row of a menu: its untranslated caption and the command the item runs.
struct Item {
    const char *caption; // none for a separator
    Command command;
};
// A null caption makes menuArray add a separator instead of an item.
constexpr Item Separator{nullptr, Command::None};

// Builds a menu owned by owner, translating each caption in the "Menu" context and tagging each
// item with its command through setCommand.
QMenu *menuArray(QWidget *owner, const char *name, const QString &title,
                 std::initializer_list<Item> items)
{
    auto *menu = new QMenu(title, owner);
    menu->setObjectName(QLatin1String(name));
    for (const Item &item : items) {
        if (item.caption)
            setCommand(menu->addAction(QCoreApplication::translate("Menu", item.caption)),
                       item.command);
        else
            menu->addSeparator();
    }
    return menu;
}

// The two windows' File menus differ only in their title and the Print Setup caption, which is why
// both are parameters.
QMenu *fileMenu(QWidget *owner, const QString &title, const char *printSetup)
{
    QMenu *menu = menuArray(owner, "mnuFile", title,
                            {{"&New", Command::New},
                             {"&Open  ...", Command::Open},
                             Separator,
                             {"&Save", Command::Save},
                             {"Save &As  ...", Command::SaveAs},
                             Separator,
                             {printSetup, Command::PrintSetup},
                             {"&Print", Command::Print},
                             Separator,
                             {"E&xit", Command::Exit}});
    // Element 0 of the recent array; its data of 0 keeps showRecentFiles from deleting it, since
    // only entries above 0 are removed.
    QAction *separator = menu->addSeparator();
    separator->setObjectName(recentName);
    separator->setData(0);
    return menu;
}

// Each call builds a separate menu, so the main and setup windows never share an Option menu
// object.
QMenu *optionMenu(QWidget *owner)
{
    return menuArray(owner, "mnuOption", QCoreApplication::translate("Menu", "&Option"),
                     {{"Change &Attribute", Command::ChangeAttribute},
                      {"Change &Extension", Command::ChangeExtension},
                      {"&Vanta Loop", Command::ShowSetupWindow},
                      {"Slide &Demo", Command::SlideDemo},
                      {"&Show Settings...", Command::ShowSettings},
                      {"&Presenter View", Command::PresenterView}});
}

QMenu *helpMenu(QWidget *owner)
{
    return menuArray(owner, "mnuHelp", QCoreApplication::translate("Menu", "&Help"),
                     {{"&Help On", Command::HelpContents}, {"&About", Command::About}});
}

} // namespace

// Null menus are skipped, so the main window gets File, Option and Help, and the setup window gets
// all five.
QList<QMenu *> Menus::inOrder() const
{
    QList<QMenu *> menus;
    for (QMenu *menu : {file, view, control, option, help}) {
        if (menu)
            menus.append(menu);
    }
    return menus;
}

Menus createMainWindowMenus(QWidget *owner)
{
    Menus menus;
    menus.file = fileMenu(owner, QCoreApplication::translate("Menu", "&File"), "Print Set&up  ...");
    menus.option = optionMenu(owner);
    menus.help = helpMenu(owner);
    return menus;
}

Menus createSetupWindowMenus(QWidget *owner)
{
    Menus menus;
    menus.file = fileMenu(owner, QCoreApplication::translate("Menu", "File"), "Print Set&up");
    // "Auto Zise" is the program's own caption, misspelling included.
    menus.view = menuArray(owner, "mnuView", QCoreApplication::translate("Menu", "View"),
                           {{"Auto Zise", Command::ViewAutoSize},
                            {"640x480", Command::View640x480},
                            {"800x600", Command::View800x600},
                            {"1024x768", Command::View1024x768},
                            {"1152x882", Command::View1152x882},
                            {"1280x1024", Command::View1280x1024},
                            {"1600x1200", Command::View1600x1200}});
    // Check marks, not the radio dots of an exclusive group: checkViewItem keeps
    // exactly one item checked.
    for (QAction *item : menus.view->actions())
        item->setCheckable(true);
    // The window opens with Auto Zise checked.
    checkViewItem(menus.view, Command::ViewAutoSize);
    menus.control = menuArray(owner, "mnuControl", QCoreApplication::translate("Menu", "&Control"),
                              {{"Pre&vious", Command::Previous},
                               {"&Next", Command::Next},
                               {"&Play", Command::Play},
                               {"P&ause", Command::Pause},
                               {"&Stop", Command::Stop},
                               {"&Back", Command::Back}});
    menus.option = optionMenu(owner);
    menus.help = helpMenu(owner);
    return menus;
}

// Returns the first action whose command matches, or null when no item runs it.
QAction *menuItem(const QMenu *menu, Command command)
{
    for (QAction *action : menu->actions()) {
        if (commandOf(action) == command)
            return action;
    }
    return nullptr;
}

// Compares the menus by pointer, in order, against the menus behind the bar's current actions.
void showMenus(QMenuBar *bar, const Menus &menus)
{
    const QList<QMenu *> wanted = menus.inOrder();
    QList<QMenu *> shown;
    for (QAction *action : bar->actions())
        shown.append(action->menu());
    if (shown == wanted)
        return;
    // Only the bar's actions go; the menus stay owned by their owner widget, so they can be added
    // again.
    bar->clear();
    for (QMenu *menu : wanted)
        bar->addMenu(menu);
}

bool isRecentEntry(const QAction *action)
{
    return action->objectName() == recentName;
}

// Replaces the whole list each time: old entries go, the separator stays, and the new entries
// follow it.
void showRecentFiles(QMenu *file, const QStringList &files)
{
    for (QAction *action : file->actions()) {
        if (isRecentEntry(action) && action->data().toInt() > 0) {
            // The action was created by addAction and is owned by the menu, so it is removed and
            // then deleted here.
            file->removeAction(action);
            delete action;
        }
    }
    // Numbering starts at 1 because 0 belongs to the separator; for files {a, b}, a gets 1 and b
    // gets 2.
    int index = 1;
    for (const QString &path : files) {
        // "&" in a path is a character of its own, not an access key.
        QAction *entry = file->addAction(QString(path).replace(u'&', QStringLiteral("&&")));
        entry->setObjectName(recentName);
        entry->setData(index++);
    }
}

// Each item is checked only if its command equals viewSize; a size with no item in the menu leaves
// every item unchecked.
void checkViewItem(QMenu *view, Command viewSize)
{
    for (QAction *item : view->actions())
        item->setChecked(commandOf(item) == viewSize);
}

} // namespace vantaloop

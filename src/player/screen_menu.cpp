// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/screen_menu.h"

#include "player/show_screen.h"
#include "player/show_settings.h"

#include <QActionGroup>
#include <QScreen>

namespace vantaloop {

ScreenMenu::ScreenMenu(ShowSettings *settings, const ShowScreen *showScreen, QWidget *parent)
    : QMenu(parent)
    , m_settings(settings)
    , m_showScreen(showScreen)
    , m_separator(new QAction(this))
{
    setObjectName(QStringLiteral("mnuScreen"));
    setTitle(tr("Show Scr&een"));
    m_separator->setSeparator(true);
}

void ScreenMenu::attachTo(QMenu *popup)
{
    // Both actions are taken out first, so attaching again never adds them twice, and a popup with
    // one screen left loses them.
    popup->removeAction(m_separator);
    popup->removeAction(menuAction());
    if (ShowScreen::screens().size() < 2)
        return;
    fill();
    popup->addAction(m_separator);
    popup->addAction(menuAction());
}

void ScreenMenu::fill()
{
    clear();
    // A fresh group replaces the old one together with the cleared items. Being exclusive, it
    // keeps at most one screen checked.
    delete m_group;
    m_group = new QActionGroup(this);
    const QList<QScreen *> screens = ShowScreen::screens();
    const QStringList labels = ShowScreen::labels(screens);
    for (qsizetype i = 0; i < screens.size(); ++i) {
        // The name, not the QScreen pointer, is captured for the lambda below, and chooseScreen
        // stores it as the chosen screen.
        const QString name = screens.at(i)->name();
        // An ampersand in a name shows as itself, not as an access key.
        QAction *item = addAction(QString(labels.at(i)).replace(u'&', QLatin1String("&&")));
        item->setCheckable(true);
        // The check marks the screen ShowScreen uses now, which is the primary when the chosen one
        // is not connected.
        item->setChecked(screens.at(i) == m_showScreen->screen());
        m_group->addAction(item);
        connect(item, &QAction::triggered, m_settings,
                [settings = m_settings, name] { settings->chooseScreen(name); });
    }
}

} // namespace vantaloop

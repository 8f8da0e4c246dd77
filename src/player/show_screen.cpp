// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/show_screen.h"

#include "player/show_settings.h"

#include <QGuiApplication>
#include <QScreen>

namespace vantaloop {

int showScreenIndex(const QStringList &names, int primary, const QString &wanted)
{
    // With no screens at all there is nothing to choose: -1.
    if (names.isEmpty())
        return -1;
    if (!wanted.isEmpty()) {
        if (const qsizetype at = names.indexOf(wanted); at >= 0)
            return int(at);
    }
    // Example: names {"DP-1", "HDMI-1"}, primary 1, wanted "VGA-1" gives 1. A primary of -1 (the
    // primary is not in the list) gives 0.
    return primary >= 0 && primary < names.size() ? primary : 0;
}

QString screenNamed(const QStringList &names, const QString &nameOrNumber)
{
    if (nameOrNumber.isEmpty())
        return {};
    // A name first: a screen may be called "1" where the system numbers its outputs.
    if (names.contains(nameOrNumber))
        return nameOrNumber;
    bool isNumber = false;
    const int number = nameOrNumber.toInt(&isNumber);
    // Example: with {"DP-1", "HDMI-1"}, "2" gives "HDMI-1"; "0", "3" or "x" gives empty; "HDMI-1"
    // is returned as given.
    return isNumber && number >= 1 && number <= names.size() ? names.at(number - 1) : QString();
}

QString screenLabel(const QString &name, QSize size)
{
    // Uses the multiplication sign between width and height.
    return QStringLiteral("%1 %2 \u00d7 %3").arg(name).arg(size.width()).arg(size.height());
}

QString noScreenNamed(const QString &nameOrNumber, const QStringList &labels)
{
    QStringList numbered;
    for (qsizetype i = 0; i < labels.size(); ++i)
        numbered.append(QStringLiteral("%1 %2").arg(i + 1).arg(labels.at(i)));
    return QCoreApplication::translate("ShowScreen",
                                       "--screen: no screen '%1' is connected; the screens: %2")
        .arg(nameOrNumber, numbered.join(QStringLiteral(", ")));
}

ShowScreen::ShowScreen(const ShowSettings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // Every source of change reruns update. screenRemoved also passes the screen that is going, so
    // it is left out.
    connect(m_settings, &ShowSettings::choicesChanged, this, [this] { update(); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { update(); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            [this](const QScreen *screen) { update(screen); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { update(); });
    // Picks the screen and area once at construction, before any signal arrives.
    update();
}

QList<QScreen *> ShowScreen::screens()
{
    return QGuiApplication::screens();
}

QStringList ShowScreen::names(const QList<QScreen *> &screens)
{
    QStringList result;
    for (const QScreen *screen : screens)
        result.append(screen->name());
    return result;
}

QStringList ShowScreen::labels(const QList<QScreen *> &screens)
{
    QStringList result;
    for (const QScreen *screen : screens)
        result.append(screenLabel(screen->name(), screen->geometry().size()));
    return result;
}

QString ShowScreen::named(const QString &nameOrNumber)
{
    return screenNamed(names(screens()), nameOrNumber);
}

void ShowScreen::update(const QScreen *leaving)
{
    QList<QScreen *> connected = screens();
    // Without a leaving screen, removeOne takes nothing out. When the primary is leaving, indexOf
    // gives -1 and showScreenIndex falls back to the first screen.
    connected.removeOne(leaving);
    const QScreen *primary = QGuiApplication::primaryScreen();
    const int chosen = showScreenIndex(names(connected), int(connected.indexOf(primary)),
                                       m_settings->choices().screen);
    QScreen *screen = chosen >= 0 ? connected.at(chosen) : nullptr;
    // On a change of screen, the old screen's signals to this object are cut, so resizing a screen
    // no longer shown does not rerun update. The QPointer turns null if a QScreen is destroyed.
    if (screen != m_screen) {
        if (m_screen)
            disconnect(m_screen, nullptr, this, nullptr);
        m_screen = screen;
        // A screen whose resolution changes moves the show's area too.
        if (m_screen)
            connect(m_screen, &QScreen::geometryChanged, this, [this] { update(); });
    }
    const QRect geometry = m_screen ? m_screen->geometry() : QRect();
    // The signal fires only when the area really changes. A move to another screen with the same
    // geometry emits nothing, and no screen gives an empty QRect.
    if (geometry == m_geometry)
        return;
    m_geometry = geometry;
    emit geometryChanged(m_geometry);
}

} // namespace vantaloop

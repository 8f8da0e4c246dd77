// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QStringList>

namespace vantaloop {

class ShowSettings;

// Which connected screen the show goes to: the one named wanted while it is connected,
// the primary otherwise (also for no name). names: the connected screens in the order
// listed; primary: the primary's place among them. -1 only when there is no screen.
int showScreenIndex(const QStringList &names, int primary, const QString &wanted);

// The connected screen that a command line's NAME or NUMBER names: a name as listed
// (letter case counts, as the system names them), or a number from 1 in the order
// listed. Empty when it names none.
QString screenNamed(const QStringList &names, const QString &nameOrNumber);

// A screen as menus and the dialog show it: "HDMI-1 1920 × 1080".
QString screenLabel(const QString &name, QSize size);

// What the command line says when NAME or NUMBER names no connected screen: the screens
// there are, by number and label.
QString noScreenNamed(const QString &nameOrNumber, const QStringList &labels);

// The show's screen, as it is now: the screen chosen in the show settings while it is
// connected, the primary otherwise. It follows the choice and the screens plugged in and
// out, and says when the show's area on the desktop changes, so a show whose screen
// goes away moves to the primary without stopping.
class ShowScreen : public QObject {
    Q_OBJECT

public:
    explicit ShowScreen(const ShowSettings *settings, QObject *parent = nullptr);

    QScreen *screen() const { return m_screen; }
    // The show screen's whole area in desktop coordinates (task bars count as screen).
    QRect geometry() const { return m_geometry; }

    // The connected screens, in the order menus list them and numbers count them.
    static QList<QScreen *> screens();
    static QStringList names(const QList<QScreen *> &screens);
    static QStringList labels(const QList<QScreen *> &screens);
    // The connected screen the command line's NAME or NUMBER names (screenNamed).
    static QString named(const QString &nameOrNumber);

signals:
    void geometryChanged(const QRect &geometry);

private:
    // leaving: a screen being taken away, which Qt may still list.
    void update(const QScreen *leaving = nullptr);

    const ShowSettings *m_settings;
    QPointer<QScreen> m_screen;
    QRect m_geometry;
};

} // namespace vantaloop

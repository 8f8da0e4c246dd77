// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/control_buttons.h"

#include "player/show_keys.h"
#include "player/toolbar_logic.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>

namespace vantaloop {

namespace {

struct Button {
    const char *key;
    const char *tooltip;
    const char *picture;
    bool visible;
};

constexpr Button documentButtons[] = {
    {"New", "New", "new", true},
    {"Open", "Open", "open", true},
    {"Save", "Save", "save", true},
    {"Print", "Print", "print", true},
};

constexpr Button playButtons[] = {
    {"Prev", "Previous", "prev", true},   {"Next", "Next", "next", true},
    {"Play", "Play", "play", true},       {"PlayOn", "Play", "play-on", false},
    {"Pause", "Pause", "pause", true},    {"PauseOn", "Pause", "pause-on", false},
    {"Stop", "Stop", "stop", true},       {"Back", "Back", "back", true},
    {"BackOn", "Back", "back-on", false}, {"Record", "Record", "record", false},
};

// The pictures draw their glyphs in one ink colour, which is replaced by the
// palette's button text colour whenever they are drawn: so they stay visible under a
// dark theme as under a light one. Coloured parts (the "on" states, Stop, Record)
// keep their own colours.
class PaletteInkEngine : public QIconEngine {
public:
    explicit PaletteInkEngine(const QString &resource)
    {
        QFile file(resource);
        if (file.open(QIODevice::ReadOnly))
            m_source = file.readAll();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette::ColorGroup group =
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const QColor ink = QGuiApplication::palette().color(group, QPalette::ButtonText);
        QSvgRenderer renderer(QByteArray(m_source).replace(InkColour, ink.name().toLatin1()));
        renderer.render(painter, rect);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new PaletteInkEngine(*this); }

private:
    static constexpr char InkColour[] = "#2b3a4a";
    QByteArray m_source;
};

void addButton(QToolBar *bar, const Button &button)
{
    const QIcon picture(new PaletteInkEngine(
        QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(button.picture))));
    auto *action =
        bar->addAction(picture, QCoreApplication::translate("ControlToolbar", button.tooltip));
    action->setObjectName(QLatin1String(button.key));
    action->setToolTip(action->text());
    action->setVisible(button.visible);
    if (auto *widget = bar->widgetForAction(action)) {
        widget->setFixedSize(ControlButtonSize);
        widget->setFocusPolicy(Qt::TabFocus);
    }
}

void setVisible(const QToolBar *bar, const char *key, bool visible)
{
    if (QAction *action = buttonForKey(bar, QLatin1String(key)))
        action->setVisible(visible);
}

} // namespace

void addControlButtons(QToolBar *bar, bool withDocumentButtons)
{
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (withDocumentButtons) {
        bar->addSeparator();
        for (const Button &button : documentButtons)
            addButton(bar, button);
        bar->addSeparator();
    }
    for (const Button &button : playButtons)
        addButton(bar, button);
}

void addKeysToToolTips(const QToolBar *bar)
{
    for (QAction *action : bar->actions()) {
        const QString keys =
            toolbar::showWindowKeysText(toolbar::commandForKey(action->objectName(), false));
        if (!keys.isEmpty()) {
            action->setToolTip(
                QCoreApplication::translate("ControlToolbar", "%1 (%2)").arg(action->text(), keys));
        }
    }
}

QAction *buttonForKey(const QToolBar *bar, const QString &key)
{
    return bar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

void syncPlayButtons(const QToolBar *bar, PlayState state)
{
    const auto twins = toolbar::twinVisibility(int(state));
    if (!twins)
        return;
    setVisible(bar, "Play", twins->play);
    setVisible(bar, "PlayOn", twins->playOn);
    setVisible(bar, "Pause", twins->pause);
    setVisible(bar, "PauseOn", twins->pauseOn);
    setVisible(bar, "Back", twins->back);
    setVisible(bar, "BackOn", twins->backOn);
}

void setRecordButtonVisible(const QToolBar *bar, bool visible)
{
    setVisible(bar, "Record", visible);
}

} // namespace vantaloop

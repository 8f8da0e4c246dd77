// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/control_buttons.h"

#include "player/command.h"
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

// key becomes the action's object name, which buttonForKey and setVisible look up. tooltip is the
// translation source text. picture names the SVG under :/toolbar/. visible is the starting
// visibility.
struct Button {
    const char *key;
    Command command;
    const char *tooltip;
    const char *picture;
    bool visible;
};

// Added only when addControlButtons is asked for the document buttons.
constexpr Button documentButtons[] = {
    {"New", Command::New, "New", "new", true},
    {"Open", Command::Open, "Open", "open", true},
    {"Save", Command::Save, "Save", "save", true},
    {"Print", Command::Print, "Print", "print", true},
};

// Each twin ("PlayOn" after "Play") runs its pair's command.
constexpr Button playButtons[] = {
    {"Prev", Command::Previous, "Previous", "prev", true},
    {"Next", Command::Next, "Next", "next", true},
    {"Play", Command::Play, "Play", "play", true},
    {"PlayOn", Command::Play, "Play", "play-on", false},
    {"Pause", Command::Pause, "Pause", "pause", true},
    {"PauseOn", Command::Pause, "Pause", "pause-on", false},
    {"Stop", Command::Stop, "Stop", "stop", true},
    {"Back", Command::Back, "Back", "back", true},
    {"BackOn", Command::Back, "Back", "back-on", false},
    {"Record", Command::Record, "Record", "record", false},
};

// The pictures draw their glyphs in one ink colour, which is replaced by the
// palette's button text colour whenever they are drawn: so they stay visible under a
// dark theme as under a light one. Coloured parts (the "on" states, Stop, Record)
// keep their own colours.
class PaletteInkEngine : public QIconEngine {
public:
    // The SVG text is read once. If the resource cannot be opened, m_source stays empty.
    explicit PaletteInkEngine(const QString &resource)
    {
        QFile file(resource);
        if (file.open(QIODevice::ReadOnly))
            m_source = file.readAll();
    }

    // Each paint takes the ink from the palette's ButtonText in the Disabled group for disabled
    // icons, or the Active group otherwise. So a palette change shows at the next repaint.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette::ColorGroup group =
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const QColor ink = QGuiApplication::palette().color(group, QPalette::ButtonText);
        // The replacement works on a copy, so m_source keeps the ink colour for every later paint.
        QSvgRenderer renderer(QByteArray(m_source).replace(InkColour, ink.name().toLatin1()));
        renderer.render(painter, rect);
    }

    // Draws through paint onto a transparent pixmap of the asked size, so both paths recolour the
    // same way.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // The copy carries the SVG bytes, so the clone needs no second file read.
    QIconEngine *clone() const override { return new PaletteInkEngine(*this); }

private:
    static constexpr char InkColour[] = "#2b3a4a";
    QByteArray m_source;
};

// The widget gets ControlButtonSize, and TabFocus means a click does not give the button the
// keyboard. It is reached by Tab only.
void addButton(QToolBar *bar, const Button &button)
{
    const QIcon picture(new PaletteInkEngine(
        QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(button.picture))));
    auto *action =
        bar->addAction(picture, QCoreApplication::translate("ControlToolbar", button.tooltip));
    action->setObjectName(QLatin1String(button.key));
    setCommand(action, button.command);
    action->setToolTip(action->text());
    action->setVisible(button.visible);
    if (auto *widget = bar->widgetForAction(action)) {
        widget->setFixedSize(ControlButtonSize);
        widget->setFocusPolicy(Qt::TabFocus);
    }
}

// A key the bar does not hold changes nothing.
void setVisible(const QToolBar *bar, const char *key, bool visible)
{
    if (QAction *action = buttonForKey(bar, QLatin1String(key)))
        action->setVisible(visible);
}

} // namespace

void addControlButtons(QToolBar *bar, bool withDocumentButtons)
{
    // Icons are 16×16 and shown without text.
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Separators stand before and after the document buttons. The play buttons then follow in
    // table order.
    if (withDocumentButtons) {
        bar->addSeparator();
        for (const Button &button : documentButtons)
            addButton(bar, button);
        bar->addSeparator();
    }
    for (const Button &button : playButtons)
        addButton(bar, button);
}

// Every action is visited, separators included. An action whose keys text is empty keeps the
// tooltip addButton gave it.
void addKeysToToolTips(const QToolBar *bar, toolbar::KeyPlace place)
{
    for (QAction *action : bar->actions()) {
        const QString keys = toolbar::showWindowKeysText(commandOf(action), place);
        if (!keys.isEmpty()) {
            action->setToolTip(
                QCoreApplication::translate("ControlToolbar", "%1 (%2)").arg(action->text(), keys));
        }
    }
}

QAction *buttonForKey(const QToolBar *bar, const QString &key)
{
    // Only direct children are searched. QToolBar::addAction parents the actions it creates to the
    // bar, which puts every button in reach.
    return bar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

void syncPlayButtons(const QToolBar *bar, PlayState state)
{
    // With no visibility for this state, the twin buttons are left as they are.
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

// The Record button exists on every bar but starts hidden.
void setRecordButtonVisible(const QToolBar *bar, bool visible)
{
    setVisible(bar, "Record", visible);
}

} // namespace vantaloop

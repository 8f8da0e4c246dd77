// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/command.h"
#include "player/control_buttons.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QToolBar>

using namespace vantaloop;

namespace {

// Converts each 0–255 channel to linear light and weights the three by the eye's sensitivity,
// giving 0 for black and 1 for white.
double luminance(QColor c)
{
    // Below 0.03928 a channel is linear (divided by 12.92), above it a 2.4 power curve applies;
    // for 0xef, 239/255 ≈ 0.937 maps to about 0.863.
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The strongest contrast (as screen-reading guidelines count it) between any pixel
// of the picture, drawn on the button's colour, and the button itself.
double strongestContrast(const QIcon &icon, QColor button)
{
    QImage image(QSize(16, 16), QImage::Format_RGB32);
    image.fill(button);
    {
        // The painter lives in its own scope so that its destructor ends painting before any pixel
        // is read back.
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
    }
    const double background = luminance(button);
    // Starts at 1, the ratio of a colour with itself, so an icon that paints nothing scores 1 and
    // fails the 1.5 threshold below.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double l = luminance(image.pixelColor(x, y));
            // The ratio of the lighter luminance to the darker, each plus 0.05; black on the light
            // button's 0xef grey gives (0.863 + 0.05) / 0.05 ≈ 18.3.
            best =
                std::max(best, (std::max(l, background) + 0.05) / (std::min(l, background) + 0.05));
        }
    }
    return best;
}

} // namespace

class ControlButtonsTest : public QObject {
    Q_OBJECT

private slots:
    // Every button runs a command; a twin runs its pair's, other buttons each their own.
    void buttonsNameTheirCommands()
    {
        QToolBar bar;
        // Passing true adds the document buttons as well, so every button is checked.
        addControlButtons(&bar, true);
        // Each twin key maps to the button whose command it must share; twins never enter ownerOf,
        // so their sharing is not counted as a duplicate.
        const QHash<QString, QString> twinOf{
            {"PlayOn", "Play"}, {"PauseOn", "Pause"}, {"BackOn", "Back"}};
        QHash<Command, QString> ownerOf;
        for (const QAction *action : bar.actions()) {
            if (action->isSeparator())
                continue;
            const QString key = action->objectName();
            const Command command = commandOf(action);
            QVERIFY2(command != Command::None, qPrintable(key));
            if (twinOf.contains(key)) {
                // buttonForKey finds the pair by object name, so the check holds whichever of the
                // two comes first on the bar.
                QCOMPARE(command, commandOf(buttonForKey(&bar, twinOf.value(key))));
                continue;
            }
            // A second non-twin button running a command that is already owned fails, and the
            // message names both keys.
            QVERIFY2(!ownerOf.contains(command),
                     qPrintable(key + QStringLiteral(" runs the command of ") + ownerOf[command]));
            ownerOf.insert(command, key);
        }
        // The non-twin buttons must cover exactly eleven distinct commands.
        QCOMPARE(ownerOf.size(), 11);
    }

    // The floating toolbar's buttons are the main toolbar's after its document buttons,
    // running the same commands.
    void floatingButtonsAreTheShowButtons()
    {
        const auto buttons = [](bool withDocumentButtons) {
            QToolBar bar;
            addControlButtons(&bar, withDocumentButtons);
            QList<std::pair<QString, Command>> keys;
            for (const QAction *action : bar.actions()) {
                if (!action->isSeparator())
                    keys.append({action->objectName(), commandOf(action)});
            }
            return keys;
        };
        const QList<std::pair<QString, Command>> main = buttons(true);
        // With document buttons, the first four entries are New, Open, Save and Print, in that
        // order.
        QCOMPARE(main.first(4), (QList<std::pair<QString, Command>>{{"New", Command::New},
                                                                    {"Open", Command::Open},
                                                                    {"Save", Command::Save},
                                                                    {"Print", Command::Print}}));
        // Without them, the bar must equal the rest of the main list, with the same names,
        // commands and order.
        QCOMPARE(buttons(false), main.sliced(4));
    }

    // Every picture stands out from its button under a light and a dark theme.
    void picturesShowUnderLightAndDarkThemes_data()
    {
        QTest::addColumn<QColor>("button");
        QTest::addColumn<QColor>("text");
        // Each row pairs a button colour with a text colour that contrasts with it; only the
        // button colour enters the contrast check.
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(0xee, 0xee, 0xee);
    }
    void picturesShowUnderLightAndDarkThemes()
    {
        QFETCH(QColor, button);
        QFETCH(QColor, text);
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Button, button);
        palette.setColor(QPalette::ButtonText, text);
        // The palette is set for the whole application before the bar is built.
        QApplication::setPalette(palette);

        QToolBar bar;
        addControlButtons(&bar, true);
        for (const QAction *action : bar.actions()) {
            if (action->isSeparator())
                continue;
            const double contrast = strongestContrast(action->icon(), button);
            QVERIFY2(contrast >= 1.5,
                     qPrintable(QStringLiteral("%1: %2").arg(action->objectName()).arg(contrast)));
        }
        // Restores the earlier palette so that the next row starts from the original.
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(ControlButtonsTest)
#include "tst_control_buttons.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The show screen on a desktop of two screens side by side (the offscreen platform
// configured by fixtures/screens/two_screens.json): LEFT, 1024 × 768 at the origin and
// the primary, and RIGHT, 1280 × 1024 to its right.
#include "player/image_window.h"
#include "player/screen_menu.h"
#include "player/show_screen.h"
#include "player/show_settings.h"
#include "player/show_settings_dialog.h"
#include "support/test_support.h"
#include "support/widget_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vantaloop;

namespace {

const QRect leftArea(0, 0, 1024, 768);
const QRect rightArea(1024, 0, 1280, 1024);

// The user's settings file, read afresh as at the next start.
struct SettingsFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Vantaloop.conf"));
    QSettings store{path, QSettings::IniFormat};

    QString keptScreen() const
    {
        return QSettings(path, QSettings::IniFormat)
            .value(QStringLiteral("Show/screen"))
            .toString();
    }
};

QStringList texts(const QMenu *menu)
{
    QStringList result;
    for (const QAction *item : menu->actions())
        result.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    return result;
}

} // namespace

class ShowScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(ShowScreen::names(ShowScreen::screens()), (QStringList{"LEFT", "RIGHT"}));
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("LEFT"));
    }

    void whichScreen_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("primary");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("expected");
        const QStringList two{"eDP-1", "HDMI-1"};
        QTest::newRow("nothing chosen: the primary") << two << 0 << "" << 0;
        QTest::newRow("nothing chosen, the primary second") << two << 1 << "" << 1;
        QTest::newRow("the chosen screen") << two << 0 << "HDMI-1" << 1;
        QTest::newRow("the primary chosen by name") << two << 1 << "HDMI-1" << 1;
        QTest::newRow("the chosen screen not connected: the primary")
            << QStringList{"eDP-1"} << 0 << "HDMI-1" << 0;
        QTest::newRow("not connected, the primary second")
            << QStringList{"DP-2", "eDP-1"} << 1 << "HDMI-1" << 1;
        QTest::newRow("names are the system's, letter case counts") << two << 0 << "hdmi-1" << 0;
        QTest::newRow("no primary known: the first") << two << -1 << "" << 0;
        QTest::newRow("no screen at all") << QStringList{} << -1 << "HDMI-1" << -1;
    }
    void whichScreen()
    {
        QFETCH(QStringList, names);
        QFETCH(int, primary);
        QFETCH(QString, wanted);
        QTEST(showScreenIndex(names, primary, wanted), "expected");
    }

    void commandLineScreen_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a name") << "HDMI-1"
                                << "HDMI-1";
        QTest::newRow("number 2") << "2"
                                  << "HDMI-1";
        QTest::newRow("number 3") << "3"
                                  << "1";
        QTest::newRow("a name that looks like a number comes first") << "1"
                                                                     << "1";
        QTest::newRow("number 0") << "0"
                                  << "";
        QTest::newRow("a number past the last") << "4"
                                                << "";
        QTest::newRow("a negative number") << "-1"
                                           << "";
        QTest::newRow("an unknown name") << "VGA-1"
                                         << "";
        QTest::newRow("letter case counts") << "hdmi-1"
                                            << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void commandLineScreen()
    {
        QFETCH(QString, argument);
        QTEST(screenNamed({"eDP-1", "HDMI-1", "1"}, argument), "expected");
    }

    void labelsAndMessage()
    {
        QCOMPARE(screenLabel(QStringLiteral("HDMI-1"), QSize(1920, 1080)),
                 QStringLiteral("HDMI-1 1920 \u00d7 1080"));
        QCOMPARE(ShowScreen::labels(ShowScreen::screens()),
                 (QStringList{"LEFT 1024 \u00d7 768", "RIGHT 1280 \u00d7 1024"}));
        QCOMPARE(
            noScreenNamed(QStringLiteral("HDMI-2"), {"LEFT 1024 \u00d7 768", "RIGHT 1 \u00d7 1"}),
            QStringLiteral("--screen: no screen 'HDMI-2' is connected; the screens: "
                           "1 LEFT 1024 \u00d7 768, 2 RIGHT 1 \u00d7 1"));
    }

    // The show's area follows the choice, the command line's for the run, and falls
    // back to the primary for a screen not connected, without forgetting it.
    void theShowsAreaFollowsTheChoice()
    {
        SettingsFile file;
        ShowSettings settings(&file.store);
        ShowScreen show(&settings);
        QCOMPARE(show.screen()->name(), QStringLiteral("LEFT"));
        QCOMPARE(show.geometry(), leftArea);
        QSignalSpy moved(&show, &ShowScreen::geometryChanged);

        settings.chooseScreen(QStringLiteral("RIGHT"));
        QCOMPARE(show.screen()->name(), QStringLiteral("RIGHT"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(0).toRect(), rightArea);
        QCOMPARE(file.keptScreen(), QStringLiteral("RIGHT"));

        // Kept while away: the primary shows, the name stays.
        settings.chooseScreen(QStringLiteral("HDMI-2"));
        QCOMPARE(show.geometry(), leftArea);
        QCOMPARE(moved.size(), 2);
        QCOMPARE(file.keptScreen(), QStringLiteral("HDMI-2"));
        QCOMPARE(ShowScreen(&settings).geometry(), leftArea);

        // The command line's screen holds for the run and is not kept.
        settings.overrideForRun({{}, {}, {}, {}, {}, QStringLiteral("RIGHT")});
        QCOMPARE(show.geometry(), rightArea);
        QCOMPARE(file.keptScreen(), QStringLiteral("HDMI-2"));
        // Something else chosen keeps the kept screen as it was.
        settings.toggleCaptions();
        QCOMPARE(file.keptScreen(), QStringLiteral("HDMI-2"));
    }

    // A kept screen that is not connected, read at the next start: the primary.
    void aKeptScreenNotConnectedFallsBackToThePrimary()
    {
        SettingsFile file;
        file.store.setValue(QStringLiteral("Show/screen"), QStringLiteral("HDMI-2"));
        ShowSettings settings(&file.store);
        QCOMPARE(settings.choices().screen, QStringLiteral("HDMI-2"));
        QCOMPARE(ShowScreen(&settings).geometry(), leftArea);
        file.store.setValue(QStringLiteral("Show/screen"), QStringLiteral("RIGHT"));
        ShowSettings again(&file.store);
        QCOMPARE(ShowScreen(&again).geometry(), rightArea);
    }

    // The dialog lists both screens with the show's selected; left alone, the kept
    // choice stays, also one not connected; another screen chosen is kept.
    void theDialogsScreenChoice_data()
    {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("choose"); // -1: left alone
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("keptAfter");
        QTest::newRow("nothing kept, left alone") << "" << 0 << -1 << true << "";
        QTest::newRow("nothing kept, RIGHT chosen") << "" << 0 << 1 << true << "RIGHT";
        QTest::newRow("RIGHT chosen, cancelled") << "" << 0 << 1 << false << "";
        QTest::newRow("RIGHT kept, LEFT chosen") << "RIGHT" << 1 << 0 << true << "LEFT";
        QTest::newRow("a screen away, left alone") << "HDMI-2" << 0 << -1 << true << "HDMI-2";
        QTest::newRow("a screen away, RIGHT chosen") << "HDMI-2" << 0 << 1 << true << "RIGHT";
    }
    void theDialogsScreenChoice()
    {
        QFETCH(QString, kept);
        QFETCH(int, shown);
        QFETCH(int, choose);
        QFETCH(bool, ok);
        QFETCH(QString, keptAfter);
        SettingsFile file;
        if (!kept.isEmpty())
            file.store.setValue(QStringLiteral("Show/screen"), kept);
        ShowSettings settings(&file.store);
        ShowSettingsDialog dialog(&settings);
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cboScreen"));
        QVERIFY(combo);
        QVERIFY(combo->isEnabled());
        QCOMPARE(combo->accessibleName(), QStringLiteral("Show screen"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblScreen"))->buddy(), combo);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("RIGHT 1280 \u00d7 1024"));
        QCOMPARE(combo->currentIndex(), shown);
        if (choose >= 0)
            combo->setCurrentIndex(choose);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        QCOMPARE(settings.choices().screen, keptAfter);
        QCOMPARE(file.keptScreen(), keptAfter);
    }

    // Tab reaches the screen choice after the transition's time; Alt+E gives it the
    // keyboard.
    void theDialogsScreenChoiceByKeyboard()
    {
        ShowSettings settings(nullptr);
        ShowSettingsDialog dialog(&settings);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cboScreen"));
        auto *time = dialog.findChild<QWidget *>(QStringLiteral("spnTransitionTime"));
        time->setFocus();
        QTest::keyClick(time, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), combo);
        QTest::keyClick(combo, Qt::Key_Tab);
        QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));
        QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), combo);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(settings.choices().screen, QStringLiteral("RIGHT"));
    }

    // The popup's Show Screen: after the popup's own items, each screen by name and
    // size, the show's checked; a choice is the show screen. Put in again, it is there
    // once.
    void thePopupsShowScreenMenu()
    {
        ShowSettings settings(nullptr);
        ShowScreen show(&settings);
        QMenu popup;
        popup.addAction(QStringLiteral("&Show Settings..."));
        ScreenMenu menu(&settings, &show);
        menu.attachTo(&popup);
        menu.attachTo(&popup);
        QCOMPARE(texts(&popup), (QStringList{"&Show Settings...", "-", "Show Scr&een"}));
        QCOMPARE(popup.actions().last()->menu(), &menu);
        QCOMPARE(texts(&menu), (QStringList{"LEFT 1024 \u00d7 768", "RIGHT 1280 \u00d7 1024"}));
        QVERIFY(menu.actions().at(0)->isChecked());
        QVERIFY(!menu.actions().at(1)->isChecked());

        menu.actions().at(1)->trigger();
        QCOMPARE(settings.choices().screen, QStringLiteral("RIGHT"));
        QCOMPARE(show.geometry(), rightArea);
        menu.attachTo(&popup);
        QVERIFY(!menu.actions().at(0)->isChecked());
        QVERIFY(menu.actions().at(1)->isChecked());
    }

    // The picture is placed on the show screen, its offsets taken from that screen's
    // origin, also for a picture larger than the screen, whose window is the part on
    // the show screen and never reaches the other; a new area moves a shown window at
    // once, and a hidden one waits for its next picture.
    void theImageWindowIsPlacedOnTheShowScreen_data()
    {
        QTest::addColumn<int>("viewSize");
        QTest::addColumn<int>("position");
        QTest::addColumn<QRect>("onRight");
        QTest::addColumn<QRect>("onLeft");
        QTest::addColumn<QRect>("windowOnRight");
        QTest::addColumn<QRect>("windowOnLeft");
        QTest::newRow("auto size, centred")
            << 0 << int(presentation::Center) << QRect(1024 + 540, 437, 200, 150)
            << QRect(412, 309, 200, 150) << QRect(1024 + 540, 437, 200, 150)
            << QRect(412, 309, 200, 150);
        QTest::newRow("auto size, upper left")
            << 0 << int(presentation::UpperLeft) << QRect(1024, 0, 200, 150)
            << QRect(0, 0, 200, 150) << QRect(1024, 0, 200, 150) << QRect(0, 0, 200, 150);
        QTest::newRow("1600x1200 bottom right: larger than either screen")
            << 6 << int(presentation::BottomRight) << QRect(1024 - 320, -176, 1600, 1200)
            << QRect(-576, -432, 1600, 1200) << rightArea << leftArea;
        QTest::newRow("1600x1200 centred")
            << 6 << int(presentation::Center) << QRect(1024 - 160, -88, 1600, 1200)
            << QRect(-288, -216, 1600, 1200) << rightArea << leftArea;
        QTest::newRow("1600x1200 upper left: the left screen's part")
            << 6 << int(presentation::UpperLeft) << QRect(1024, 0, 1600, 1200)
            << QRect(0, 0, 1600, 1200) << rightArea << leftArea;
    }
    void theImageWindowIsPlacedOnTheShowScreen()
    {
        QFETCH(int, viewSize);
        QFETCH(int, position);
        QFETCH(QRect, onRight);
        QFETCH(QRect, onLeft);
        QFETCH(QRect, windowOnRight);
        QFETCH(QRect, windowOnLeft);
        QTemporaryDir dir;
        QImage picture(QSize(200, 150), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = testing::writeImage(dir, "picture.bmp", picture);
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setViewSize(viewSize);
        window.setPositionCode(position);
        window.setShowArea(rightArea);
        QVERIFY(testing::show(window, path));
        QCOMPARE(window.picturePlace(), onRight);
        QCOMPARE(window.geometry(), windowOnRight);

        // The show screen taken away: the window moves to the primary at once.
        window.setShowArea(leftArea);
        QCOMPARE(window.picturePlace(), onLeft);
        QCOMPARE(window.geometry(), windowOnLeft);

        window.hideWindow();
        window.setShowArea(rightArea);
        QCOMPARE(window.picturePlace(), onLeft);
        QVERIFY(testing::show(window, path));
        QCOMPARE(window.picturePlace(), onRight);
        QCOMPARE(window.geometry(), windowOnRight);
    }

    // A photo larger than the show screen (any phone's or camera's, on a projector)
    // keeps the place the rule gives it on that screen, but the window is the part on
    // the show screen alone: nothing of it covers the other screen, where the presenter
    // view and the other windows are, and only the part seen is decoded.
    void aLargePhotoStaysOnTheShowScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("position");
        QTest::addColumn<QPoint>("at"); // the picture's top-left, 2200 x 1400
        QTest::newRow("on RIGHT, centred: it would reach LEFT")
            << rightArea << int(presentation::Center) << QPoint(1024 - 460, -188);
        QTest::newRow("on RIGHT, bottom right")
            << rightArea << int(presentation::BottomRight) << QPoint(1024 - 920, -376);
        QTest::newRow("on LEFT, upper left: it would reach RIGHT")
            << leftArea << int(presentation::UpperLeft) << QPoint(0, 0);
        QTest::newRow("on LEFT, centred")
            << leftArea << int(presentation::Center) << QPoint(-588, -316);
    }
    void aLargePhotoStaysOnTheShowScreen()
    {
        QFETCH(QRect, area);
        QFETCH(int, position);
        QFETCH(QPoint, at);
        QTemporaryDir dir;
        QImage photo(QSize(2200, 1400), QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256 + y / 256) * 16));
        }
        const QString path = testing::writeImage(dir, "photo.bmp", photo);
        DecodingPool pool;
        ImageWindow window(&pool);
        window.setPositionCode(position);
        window.setShowArea(area);
        // After a small picture elsewhere on the screen, as in a show.
        QVERIFY(testing::show(window, testing::writePicture(dir, "small.bmp", QSize(200, 150))));
        QVERIFY(testing::show(window, path));
        QCOMPARE(window.picturePlace(), QRect(at, photo.size()));
        QCOMPARE(window.geometry(), area);
        const QRect other = area == leftArea ? rightArea : leftArea;
        QVERIFY(!window.geometry().intersects(other));

        // What the window shows is what was decoded, also once every decode has ended.
        const QRect seen = area.translated(-at);
        QCOMPARE(window.viewer()->picturePart(), seen);
        pool.waitForIdle();
        QTest::qWait(50);
        QCOMPARE(window.viewer()->picturePart(), seen);
        QCOMPARE(window.grab().toImage().convertToFormat(QImage::Format_RGB32), photo.copy(seen));

        // The show screen taken away and given back before the part for the other screen
        // is decoded: that part, come late, gives way to the one seen again.
        window.setShowArea(other);
        window.setShowArea(area);
        for (int i = 0; i < 3; ++i) {
            pool.waitForIdle();
            QTest::qWait(20);
        }
        QVERIFY(window.viewer()->picturePart().contains(seen));
        QCOMPARE(window.grab().toImage().convertToFormat(QImage::Format_RGB32), photo.copy(seen));
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists, so that it starts with both screens.
    qputenv("QT_QPA_PLATFORM",
            QByteArray("offscreen:configfile=" VANTALOOP_FIXTURES "/screens/two_screens.json"));
    QApplication app(argc, argv);
    ShowScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_show_screen.moc"

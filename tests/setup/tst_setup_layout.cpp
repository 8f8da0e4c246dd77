// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/setup_layout.h"
#include "support/placement_check.h"

#include <QTest>

using namespace vantaloop;
using testing::Placed;

namespace {

// What the setup window measures at the desktop's font: the test machines' 9 points,
// 11 points (the default of KDE, GNOME and LXQt) and 14, where the buttons, the check
// boxes, the boxes and the folder list (four rows of 18 and 23 pixels above a scroll
// bar of 14) grow. size: the window's inner size in pixels, at 96 dots an inch (15
// twips a pixel).
SetupLayoutInput measured(QSize size, int points)
{
    SetupLayoutInput in;
    in.width = 15 * size.width();
    in.height = 15 * size.height();
    switch (points) {
    case 9:
        in.th = 210;
        in.tw = 178;
        in.lblName = {960, 210};
        in.lblNum = {885, 210};
        in.lblIndex = {855, 210};
        in.lblTimer = {945, 210};
        in.checkWidth = 2550;
        in.optionWidth = 1485;
        in.otherWidth = 2295;
        break;
    case 11:
        in.th = 262;
        in.tw = 222;
        in.lblName = {1200, 270};
        in.lblNum = {1095, 270};
        in.lblIndex = {1080, 270};
        in.lblTimer = {1185, 270};
        in.button = {1125, 372};
        in.checkHeight = in.optionHeight = 225;
        in.checkWidth = 3105;
        in.optionWidth = 1785;
        in.otherWidth = 2820;
        in.folderListHeight = 1320;
        in.fileLabelHeight = 270;
        break;
    default:
        in.th = 332;
        in.tw = 282;
        in.lblName = {1515, 345};
        in.lblNum = {1380, 345};
        in.lblIndex = {1365, 345};
        in.lblTimer = {1500, 345};
        in.button = {1365, 372};
        in.textBoxHeight = 375;
        in.checkHeight = in.optionHeight = 315;
        in.checkWidth = 3855;
        in.optionWidth = 2190;
        in.otherWidth = 3600;
        in.driveListHeight = 345;
        in.folderListHeight = 1620;
        in.fileLabelHeight = 330;
        break;
    }
    return in;
}

QStringList faultsOf(const SetupLayout &l, const SetupLayoutInput &in)
{
    QList<Placed> source{{"drvPrep", l.drvPrep},
                         {"dirPrep", l.dirPrep},
                         {"filPrep", l.filPrep},
                         {"chkRecursive", l.chkRecursive},
                         {"chkOther", l.chkOther}};
    QList<Placed> position;
    for (size_t i = 0; i < 5; ++i) {
        source.append({QStringLiteral("chkType%1").arg(i), l.chkType[i]});
        position.append({QStringLiteral("optPos%1").arg(i), l.optPos[i]});
    }
    const QList<Placed> window{
        {"fraSource", l.fraSource}, {"fraSelect", l.fraSelect}, {"fraPos", l.fraPos},
        {"lblFile", l.lblFile},     {"lblName", l.lblName},     {"cmdAdd", l.cmdAdd},
        {"cmdRemove", l.cmdRemove}, {"cmdClear", l.cmdClear},   {"lblNum", l.lblNum},
        {"txtNum", l.txtNum},       {"lblIndex", l.lblIndex},   {"txtIndex", l.txtIndex},
        {"lblTimer", l.lblTimer},   {"txtTimer", l.txtTimer},   {"sldBar", l.sldBar}};
    return testing::placementFaults("window", QSizeF(in.width, in.height), window) +
           testing::placementFaults("fraSource", l.fraSource.size(), source) +
           testing::placementFaults("fraSelect", l.fraSelect.size(), {{"lstBox", l.lstBox}}) +
           testing::placementFaults("fraPos", l.fraPos.size(), position);
}

} // namespace

class SetupLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Every control in its frame, no two overlapping, no size below nothing. The window
    // fills the frame's area: 632 × 403 on the smallest screen, 640 × 480; 792 × 523 on
    // 800 × 600; 1272 × 947 when the frame is maximised on 1280 × 1024. At 14 points
    // the proportional columns are too narrow for the captions below that.
    void controlsFitTheirFrames_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("points");
        const auto row = [](QSize size, int points) {
            QTest::addRow("%dx%d, %d points", size.width(), size.height(), points)
                << size << points;
        };
        row({632, 403}, 9);
        row({792, 523}, 9);
        row({792, 523}, 11);
        row({1272, 947}, 9);
        row({1272, 947}, 11);
        row({1272, 947}, 14);
    }
    void controlsFitTheirFrames()
    {
        QFETCH(QSize, size);
        QFETCH(int, points);
        const SetupLayoutInput in = measured(size, points);
        const QStringList faults = faultsOf(layoutSetupWindow(in), in);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Worked by hand from the rules, for the window of an 800 × 600 screen (11880 ×
    // 7845 twips) and of a 640 × 480 one (9480 × 6045), with TH 210 and TW 180.
    void handWorkedRows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRectF>("expected");
        const auto row = [](QSize size, const char *control, QRectF r) {
            QTest::addRow("%dx%d %s", size.width(), size.height(), control)
                << size << QString::fromLatin1(control) << r;
        };
        const QSize large(792, 523);
        row(large, "fraSource", {237.6, 78.45, 3564, 7609.65});
        row(large, "fraSelect", {4158, 78.45, 7484.4, 4314.75});
        row(large, "lstBox", {210, 420, 7064.4, 3684.75});
        row(large, "chkType0", {237.6, 402, 3029.4, 192});
        row(large, "chkType4", {237.6, 1590, 3029.4, 192});
        row(large, "drvPrep", {237.6, 1992, 3029.4, 288});
        row(large, "filPrep", {237.6, 3804, 3029.4, 1392});
        row(large, "chkRecursive", {237.6, 5406, 3029.4, 192});
        // A text height below "Recursive", in the column's width.
        row(large, "chkOther", {237.6, 5808, 3029.4, 192});
        row(large, "cmdAdd", {4368, 4603.2, 972, 372});
        row(large, "cmdRemove", {5700, 4603.2, 972, 372});
        row(large, "cmdClear", {7032, 4603.2, 972, 372});
        row(large, "lblIndex", {5700, 5185.2, 900, 210});
        row(large, "txtIndex", {5700, 5605.2, 972, 288});
        row(large, "sldBar", {5700, 6103.2, 2304, 492});
        row(large, "lblFile", {4368, 7488, 7332, 252});
        row(large, "lblName", {4368, 7278, 900, 210});
        row(large, "fraPos", {8454, 4603.2, 3246, 2611.8});
        row(large, "optPos0", {237.6, 402, 2770.8, 192});
        const QSize small(632, 403);
        row(small, "fraSource", {189.6, 60.45, 2844, 5863.65});
        row(small, "fraSelect", {3318, 60.45, 5972.4, 3324.75});
        // The check boxes' column widens to their captions (2550 > 0.85 × 2844).
        row(small, "chkType4", {189.6, 1590, 2550, 192});
        row(small, "filPrep", {189.6, 3804, 2417.4, 1392});
        // Less than a text height is left below "Recursive" (5863.65 - 5598 - 192):
        // half of it above the box, half below.
        row(small, "chkOther", {189.6, 5634.825, 2417.4, 192});
        row(small, "cmdClear", {6192, 3595.2, 972, 372});
        row(small, "lblFile", {3528, 5688, 5772, 252});
        row(small, "fraPos", {7614, 3595.2, 1686, 1819.8});
        // The position buttons' column widens to their captions (1485 > 1686 - 2 × 189.6).
        row(small, "optPos4", {189.6, 1590, 1485, 192});
    }
    void handWorkedRows()
    {
        QFETCH(QSize, size);
        QFETCH(QString, control);
        QFETCH(QRectF, expected);
        SetupLayoutInput in = measured(size, 9);
        in.th = 210;
        in.tw = 180;
        in.lblIndex = {900, 210};
        in.lblName = {900, 210};
        const SetupLayout l = layoutSetupWindow(in);
        const QHash<QString, QRectF> placed{
            {"fraSource", l.fraSource}, {"fraSelect", l.fraSelect},       {"lstBox", l.lstBox},
            {"chkType0", l.chkType[0]}, {"chkType4", l.chkType[4]},       {"drvPrep", l.drvPrep},
            {"filPrep", l.filPrep},     {"chkRecursive", l.chkRecursive}, {"chkOther", l.chkOther},
            {"cmdAdd", l.cmdAdd},       {"cmdRemove", l.cmdRemove},       {"cmdClear", l.cmdClear},
            {"lblIndex", l.lblIndex},   {"txtIndex", l.txtIndex},         {"sldBar", l.sldBar},
            {"lblFile", l.lblFile},     {"lblName", l.lblName},           {"fraPos", l.fraPos},
            {"optPos0", l.optPos[0]},   {"optPos4", l.optPos[4]}};
        QVERIFY2(placed.contains(control), qPrintable(control));
        QCOMPARE(placed.value(control), expected);
    }
};

QTEST_GUILESS_MAIN(SetupLayoutTest)
#include "tst_setup_layout.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/placement_check.h"
#include "tools/tool_layout.h"

#include <QTest>

using namespace vantaloop;
using namespace vantaloop::tools;
using testing::Placed;

namespace {

// The tool window on a screen, at 96 dots an inch (15 twips a pixel): the frame is
// 800 × 600, or the screen where it is smaller; its menu bar and toolbar take 49
// pixels, and the child window fills the rest, its borders and title bar 8 pixels
// wide and 28 high.
ToolLayoutInput onScreen(QSize screen)
{
    const QSize outer = screen.boundedTo(QSize(800, 600)) - QSize(0, 49);
    const QSize inner = outer - QSize(8, 28);
    ToolLayoutInput in;
    in.width = 15 * inner.width();
    in.height = 15 * inner.height();
    in.outerWidth = 15 * outer.width();
    in.outerHeight = 15 * outer.height();
    return in;
}

// What the windows measure at the desktop's font: the test machines' 9 points, and 11
// points (the default of KDE, GNOME and LXQt), where the drop-down list and the check
// boxes grow. The labels are "Old Extension" and "New Extension", or "For All Files with
// This Extension" and "Files"; one wider than its column wraps onto two lines in it.
void setFont(ToolLayoutInput &in, bool large, bool attribute)
{
    in.th = large ? 262 : 210;
    in.tw = large ? 222 : 178;
    in.driveListHeight = large ? 390 : 330;
    in.checkHeight = large ? 210 : 192;
    const double line = large ? 270 : 210;
    const auto label = [&in, line](double width) {
        const double column = toolColumnWidth(in);
        return width <= column ? QSizeF(width, line) : QSizeF(column, 2 * line);
    };
    if (attribute) {
        in.leftLabel = label(large ? 3525.0 : 2820.0);
        in.rightLabel = label(large ? 495.0 : 405.0);
    } else {
        in.leftLabel = label(large ? 1560.0 : 1260.0);
        in.rightLabel = label(large ? 1680.0 : 1335.0);
    }
}

QStringList faultsOf(const ToolWindowLayout &l, const ToolLayoutInput &in, QList<Placed> inFrame)
{
    inFrame += {{"drvTool", l.drvTool},
                {"dirTool", l.dirTool},
                {"filTool", l.filTool},
                {"chkRecursive", l.chkRecursive}};
    const QList<Placed> inWindow{{"fraTool", l.fraTool},
                                 {"cmdOK", l.cmdOK},
                                 {"cmdClose", l.cmdClose},
                                 {"cmdApply", l.cmdApply}};
    return testing::placementFaults("window", QSizeF(in.width, in.height), inWindow) +
           testing::placementFaults("fraTool", l.fraTool.size(), inFrame);
}

} // namespace

class ToolLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Every control in its frame, no two overlapping, no size below nothing, and the
    // labels over the columns at least a "W" apart: at the test machines' font and at
    // 11 points, down to the smallest screen.
    void controlsFitTheirFrames_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("large");
        QTest::addColumn<bool>("attribute");
        for (const QSize screen : {QSize(640, 480), QSize(800, 600), QSize(1280, 1024)}) {
            for (bool large : {false, true}) {
                for (bool attribute : {false, true}) {
                    QTest::addRow("%s, %dx%d, %s", attribute ? "attribute" : "extension",
                                  screen.width(), screen.height(), large ? "11 points" : "9 points")
                        << screen << large << attribute;
                }
            }
        }
    }
    void controlsFitTheirFrames()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, large);
        QFETCH(bool, attribute);
        ToolLayoutInput in = onScreen(screen);
        setFont(in, large, attribute);
        QStringList faults;
        const auto apart = [&in, &faults](const QRectF &left, const QRectF &right) {
            if (right.left() - left.right() < in.tw)
                faults.append(QStringLiteral("the labels run together"));
        };
        if (attribute) {
            const AttributeToolLayout l = layoutAttributeTool(in);
            apart(l.lblAttrExt, l.lblAttrSelect);
            QList<Placed> own{{"lblAttrExt", l.lblAttrExt},
                              {"lblAttrSelect", l.lblAttrSelect},
                              {"txtAttrFrom", l.txtAttrFrom},
                              {"optAttr", l.optAttr}};
            for (size_t i = 0; i < l.chkAttr.size(); ++i)
                own.append({QStringLiteral("chkAttr%1").arg(i), l.chkAttr[i]});
            faults += faultsOf(l.window, in, own);
        } else {
            const ExtensionToolLayout l = layoutExtensionTool(in);
            apart(l.lblExtFrom, l.lblExtTo);
            faults += faultsOf(l.window, in,
                               {{"lblExtFrom", l.lblExtFrom},
                                {"lblExtTo", l.lblExtTo},
                                {"txtExtFrom", l.txtExtFrom},
                                {"txtExtTo", l.txtExtTo}});
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Worked by hand from the rules for an 800 × 600 and a 640 × 480 screen, with TH
    // 210 and TW 180 twips: the frame from the inner size, the buttons from the outer.
    void handWorkedRows_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("attribute");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRectF>("expected");
        const auto row = [](QSize screen, bool attribute, const char *control, QRectF r) {
            QTest::addRow("%dx%d %s %s", screen.width(), screen.height(),
                          attribute ? "attribute" : "extension", control)
                << screen << attribute << QString::fromLatin1(control) << r;
        };
        // 800 × 600: 11880 × 7845 inside, 12000 × 8265 outside; the frame 7128 × 6276,
        // M = 356.4, the right column at 3920.4, columns 2851.2 wide.
        const QSize large(800, 600);
        row(large, false, "fraTool", {2376, 392.25, 7128, 6276});
        row(large, false, "cmdOK", {4002, 7263, 972, 372});
        row(large, false, "cmdClose", {5514, 7263, 972, 372});
        row(large, false, "cmdApply", {7026, 7263, 972, 372});
        row(large, false, "lblExtTo", {3920.4, 525, 1230, 210});
        row(large, false, "txtExtFrom", {356.4, 840, 2851.2, 315});
        row(large, false, "filTool", {3920.4, 1575, 2851.2, 4281});
        row(large, false, "drvTool", {356.4, 1575, 2851.2, 288});
        row(large, false, "dirTool", {356.4, 2073, 2851.2, 3573});
        row(large, false, "chkRecursive", {356.4, 5769, 1812, 192});
        row(large, true, "filTool", {3920.4, 945, 2851.2, 4596});
        row(large, true, "drvTool", {356.4, 1365, 2851.2, 288});
        row(large, true, "dirTool", {356.4, 1863, 2851.2, 2628});
        row(large, true, "optAttr", {356.4, 4686, 2851.2, 192});
        row(large, true, "chkAttr3", {356.4, 5874, 2851.2, 192});
        row(large, true, "chkRecursive", {3920.4, 5769, 1812, 192});
        // 640 × 480: 9480 × 6045 inside, 9600 × 6465 outside; the frame 5688 × 4836.
        // "Archive" ends one TH above the frame's bottom edge (4626 = 4836 - 210).
        const QSize small(640, 480);
        row(small, false, "fraTool", {1896, 302.25, 5688, 4836});
        row(small, false, "cmdOK", {2802, 5463, 972, 372});
        row(small, true, "cmdApply", {5826, 5463, 972, 372});
        row(small, false, "dirTool", {284.4, 2073, 2275.2, 2133});
        row(small, false, "filTool", {3128.4, 1575, 2275.2, 2841});
        row(small, true, "dirTool", {284.4, 1863, 2275.2, 1188});
        row(small, true, "chkAttr0", {284.4, 3543, 2275.2, 192});
        row(small, true, "chkAttr3", {284.4, 4434, 2275.2, 192});
    }
    void handWorkedRows()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, attribute);
        QFETCH(QString, control);
        QFETCH(QRectF, expected);
        ToolLayoutInput in = onScreen(screen);
        in.th = 210;
        in.tw = 180;
        in.leftLabel = {attribute ? 3000.0 : 1200.0, 210};
        in.rightLabel = {attribute ? 450.0 : 1230.0, 210};
        QHash<QString, QRectF> placed;
        const auto common = [&placed](const ToolWindowLayout &l) {
            placed.insert({{"fraTool", l.fraTool},
                           {"cmdOK", l.cmdOK},
                           {"cmdClose", l.cmdClose},
                           {"cmdApply", l.cmdApply},
                           {"drvTool", l.drvTool},
                           {"dirTool", l.dirTool},
                           {"filTool", l.filTool},
                           {"chkRecursive", l.chkRecursive}});
        };
        if (attribute) {
            const AttributeToolLayout l = layoutAttributeTool(in);
            common(l.window);
            placed.insert(
                {{"optAttr", l.optAttr}, {"chkAttr0", l.chkAttr[0]}, {"chkAttr3", l.chkAttr[3]}});
        } else {
            const ExtensionToolLayout l = layoutExtensionTool(in);
            common(l.window);
            placed.insert({{"lblExtTo", l.lblExtTo}, {"txtExtFrom", l.txtExtFrom}});
        }
        QVERIFY2(placed.contains(control), qPrintable(control));
        QCOMPARE(placed.value(control), expected);
    }
};

QTEST_GUILESS_MAIN(ToolLayoutTest)
#include "tst_tool_layout.moc"

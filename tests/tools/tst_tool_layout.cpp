// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_layout.h"

#include <QTest>

using namespace vantaloop::tools;

namespace {

// A window of 9600 × 6000 twips inside, 9720 × 6420 with its borders and title bar,
// whose "H" is 195 twips high and "W" 150 wide.
ToolLayoutInput example()
{
    ToolLayoutInput in;
    in.width = 9600;
    in.height = 6000;
    in.outerWidth = 9720;
    in.outerHeight = 6420;
    in.th = 195;
    in.tw = 150;
    in.labels = {{"lblExtFrom", {800, 195}},
                 {"lblExtTo", {820, 195}},
                 {"lblAttrExt", {2000, 195}},
                 {"lblAttrSelect", {400, 195}}};
    return in;
}

} // namespace

class ToolLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void places_data()
    {
        QTest::addColumn<bool>("attribute");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRectF>("expected");
        const auto row = [](bool attribute, const char *control, QRectF r) {
            QTest::addRow("%s %s", attribute ? "attribute" : "extension", control)
                << attribute << QString::fromLatin1(control) << r;
        };
        // The window: the frame from its inner size; OK, Close, Apply 3 TW apart,
        // centred on its outer width, 3 TH above its outer height.
        row(false, "fraExt", {1920, 300, 5760, 4800});
        row(true, "fraAttr", {1920, 300, 5760, 4800});
        row(false, "cmdOK", {2952, 5463, 972, 372});
        row(false, "cmdClose", {4374, 5463, 972, 372});
        row(true, "cmdApply", {5796, 5463, 972, 372});
        // Change extension, in the frame (M = 288, right column at 3168, width 2304).
        row(false, "lblExtFrom", {288, 487.5, 800, 195});
        row(false, "lblExtTo", {3168, 487.5, 820, 195});
        row(false, "txtExtFrom", {288, 780, 2304, 315});
        row(false, "txtExtTo", {3168, 780, 2304, 315});
        row(false, "filExt", {3168, 1485, 2304, 2925});
        row(false, "drvExt", {288, 1485, 2304, 288});
        row(false, "dirExt", {288, 1968, 2304, 2247});
        row(false, "chkRecursive", {288, 4315.5, 1812, 192});
        // Change attribute: Archive ends one TH above the frame's bottom edge.
        row(true, "txtAttrFrom", {288, 780, 2304, 315});
        row(true, "filAttr", {3168, 877.5, 2304, 3240});
        row(true, "drvAttr", {288, 1290, 2304, 288});
        row(true, "dirAttr", {288, 1773, 2304, 1369.5});
        row(true, "optAttr", {288, 3255, 2304, 192});
        row(true, "chkAttr0", {288, 3544.5, 2304, 192});
        row(true, "chkAttr3", {288, 4413, 2304, 192});
        row(true, "chkRecursive", {3168, 4315.5, 1812, 192});
    }
    void places()
    {
        QFETCH(bool, attribute);
        QFETCH(QString, control);
        QFETCH(QRectF, expected);
        const ToolLayout layout =
            attribute ? layoutAttributeTool(example()) : layoutExtensionTool(example());
        QVERIFY2(layout.contains(control), qPrintable(control));
        QCOMPARE(layout.value(control), expected);
    }
};

QTEST_GUILESS_MAIN(ToolLayoutTest)
#include "tst_tool_layout.moc"

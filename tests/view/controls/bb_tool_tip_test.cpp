// The balloon tooltip: where the box goes and how big it is, what it paints,
// and that it never takes the owner's mouse.
#include <gtest/gtest.h>
#include <QPainter>

#include "controls/bb_tool_tip.h"
#include "gui_test_env.h"
#include "window/colours.h"

namespace {

// The one tool id the tests register and show; it only has to match between AddTool, ShowTool and
// the checks on currentId.
constexpr int kPicture = 1074;
// A COLORREF value, compared with screen pixels through FromColorRef.
constexpr std::uint32_t kFill = 0xDCFFFF;

// A white 640 x 480 window: its size is the room the placement cases are kept within, and the
// white lets the tip's fill and black text be told apart in a grab.
class Owner : public QWidget {
public:
    Owner() {
        resize(640, 480);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }
};

QStringList linesOf(int count, int length) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QString(length, QLatin1Char('8'));
    return lines;
}

// The cases run in order on one tip, so "normal again" checks that the 12-pixel lines of "too
// tall" do not outlast the case that needed them.
TEST(BBToolTip, PlacementTable) {
    struct Case {
        const char* what;
        int lines, length;
        QPoint point;
        QRect box;
        int lineHeight;
    };
    // 3 lines of 10: 13 x 3 + 12 = 51 high, 10 + 75 = 85 wide.
    const Case cases[] = {
        {"normal", 3, 10, {100, 100}, {100, 100, 85, 51}, 14},
        {"at the right edge: ends at the pointer", 3, 10, {600, 100}, {515, 100, 85, 51}, 14},
        {"near the bottom: ends at the owner's bottom", 3, 10, {100, 450}, {100, 428, 85, 51}, 14},
        // 40 lines are 532 high: 12-px lines, 11 apart: 452 high, 7 x 10 + 10 wide.
        {"too tall", 40, 10, {100, 300}, {100, 27, 80, 452}, 12},
        {"normal again", 3, 10, {100, 100}, {100, 100, 85, 51}, 14},
        {"wider than the room on both sides", 3, 90, {300, 100}, {300, 100, 685, 51}, 14},
    };
    Owner owner;
    CBBToolTip tip(&owner);
    for (const Case& c : cases) {
        // Each AddTool replaces the tool before it, so every case starts from its own lines.
        tip.AddTool(kPicture, linesOf(c.lines, c.length), kFill, 0);
        tip.ShowTool(kPicture, c.point);
        // A box past the right edge ends at the pointer (600 - 85 = 515). One past the bottom
        // moves up until top plus height is 479: 428 + 51 and 27 + 452. One wider than the owner
        // stays at the pointer.
        EXPECT_EQ(tip.geometry(), c.box) << c.what;
        EXPECT_EQ(tip.lineHeight(), c.lineHeight) << c.what;
        EXPECT_EQ(tip.currentId(), kPicture);
        EXPECT_FALSE(tip.isHidden());
    }
}

// The fill, the text and, in a shrunk box, the last line inside the box.
TEST(BBToolTip, PaintsFilledBoxWithEveryLineInside) {
    Owner owner;
    owner.show();
    CBBToolTip tip(&owner, installedTable("VarnisLang09"));
    tip.AddTool(kPicture, {QStringLiteral("01: ECC200"), QStringLiteral("Grade A")}, kFill, 0);
    tip.ShowTool(kPicture, {50, 60});
    QImage image = owner.grab().toImage();
    const QRect box = tip.geometry();
    // A point 4 pixels inside the lower right corner lies away from the text, where only the fill
    // shows.
    EXPECT_EQ(QColor(image.pixel(box.right() - 4, box.bottom() - 4)), FromColorRef(kFill));
    EXPECT_TRUE(hasColour(image, box.adjusted(8, 5, 0, -(box.height() - 18)), Qt::black)) << "first line";
    EXPECT_TRUE(hasColour(image, QRect(box.left() + 8, box.top() + 18, 60, 13), Qt::black))
        << "second line, 13 px below the first";

    tip.AddTool(kPicture, linesOf(40, 4), kFill, 0);
    tip.ShowTool(kPicture, {200, 200});
    image = owner.grab().toImage();
    const QRect shrunk = tip.geometry();
    ASSERT_EQ(tip.lineHeight(), 12);
    // Under 12-pixel lines the 40th line starts 5 pixels down plus 39 steps of 11, at top + 434.
    const int lastLineTop = shrunk.top() + 5 + 39 * 11;
    EXPECT_TRUE(hasColour(image, QRect(shrunk.left() + 8, lastLineTop, 30, 11), Qt::black));
    EXPECT_LE(lastLineTop + 11, shrunk.bottom());
}

TEST(BBToolTip, HideTipRemovesTheBoxOnce) {
    Owner owner;
    owner.show();
    CBBToolTip tip(&owner);
    tip.HideTip(kPicture, {10, 10});  // nothing shown: nothing happens
    EXPECT_FALSE(tip.isVisible());
    tip.AddTool(kPicture, {QStringLiteral("line")}, kFill, 0);
    tip.ShowTool(kPicture, {10, 10});
    const QRect box = tip.geometry();
    tip.HideTip(kPicture, {10, 10});
    EXPECT_FALSE(tip.isVisible());
    // Hiding also resets the tip's size to zero.
    EXPECT_EQ(tip.tipWidth(), 0);
    EXPECT_EQ(tip.tipHeight(), 0);
    // The owner's grab no longer holds the fill colour anywhere the box was.
    EXPECT_FALSE(hasColour(owner.grab().toImage(), box, FromColorRef(kFill)));
}

TEST(BBToolTip, ToolsReplaceAndRemove) {
    Owner owner;
    CBBToolTip tip(&owner);
    EXPECT_EQ(tip.AddTool(1, {QStringLiteral("a")}, kFill, 0), 1);
    EXPECT_EQ(tip.AddTool(2, {QStringLiteral("b")}, kFill, 0), 1);
    EXPECT_EQ(tip.tool(1), nullptr) << "a new tool replaces every earlier one";
    tip.ShowTool(1, {5, 5});
    // The replaced tool is gone, so showing its id shows nothing and leaves no current id.
    EXPECT_EQ(tip.currentId(), 0);
    EXPECT_FALSE(tip.isVisible());

    tip.ShowTool(2, {5, 5});
    ASSERT_FALSE(tip.isHidden());
    tip.AddTool(3, {QStringLiteral("c")}, kFill, 0);
    EXPECT_EQ(tip.RemoveTool(3, {5, 5}), 1);  // not the current one: no repaint
    EXPECT_FALSE(tip.isHidden());
    // Adding 3 replaced 2, so 2 is added again to be removed as the current tool, which hides the
    // tip.
    tip.AddTool(2, {QStringLiteral("b")}, kFill, 0);
    EXPECT_EQ(tip.RemoveTool(2, {5, 5}), 1);
    EXPECT_TRUE(tip.isHidden());
    EXPECT_EQ(tip.tool(2), nullptr);
    // Removing an id that was never added still returns 1.
    EXPECT_EQ(tip.RemoveTool(7, {5, 5}), 1);
}

TEST(BBToolTip, OwnerKeepsTheMouse) {
    Owner owner;
    owner.show();
    CBBToolTip tip(&owner);
    tip.AddTool(kPicture, {QStringLiteral("line")}, kFill, 0);
    tip.ShowTool(kPicture, {100, 100});
    // childAt finds no widget at a point inside the box, so clicks there reach the owner.
    EXPECT_EQ(owner.childAt(110, 110), nullptr);
}

}  // namespace

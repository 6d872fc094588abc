// The search area (the window of interest) over the picture of the editor's
// image-quality page, in the program's whole window against the simulated
// sensor: a command the operator starts while dragging it ends the drag; a
// drag out past the picture's border writes once, the border; a moved area
// keeps its size at every border.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "codedef/image/config_image_qty_param.h"
#include "codedef/image/config_img_quality.h"
#include "controls/button_draw.h"
#include "dravik/dravik.h"
#include "records/config_list_info.h"
#include "view/image_view_service.h"
#include "view/woi_overlay.h"

#undef slots

namespace vt::test {
namespace {

struct SearchAreaDrag : EditorWindowTest {
    ImageView& view() { return *dynamic_cast<ImageView*>(window->panels().imageView.get()); }
    // The search area as the picture shows it.
    ImageRect Drawn() {
        for (const auto& overlay : view().view().overlays())
            if (auto* woi = dynamic_cast<const CWOI*>(overlay.get()))
                return ImageRect{woi->x1(), woi->y1(), woi->x2(), woi->y2()};
        return {};
    }
    // The search area of the edited configuration as the sensor holds it.
    ImageRect Stored() {
        ParameterList stored;
        ImageQualitySettings roi;
        if (GetConfigData(&stored, 0, 1017) != 0 || CConfigListInfo::GetInstance()->ReadRoi(stored, roi) != 0)
            return {};
        return ImageRect{roi.Left, roi.Top, roi.Right, roi.Bottom};
    }
    // Configuration 1 with the search area given (left, top, right, bottom)
    // opened in the editor, its image-quality page shown.
    void EditWithArea(const ImageRect& area) {
        Seed({{11, area.y1}, {12, area.y2}, {13, area.x2}, {14, area.x1}});
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_NO_FATAL_FAILURE(EditExisting());
        ASSERT_TRUE(state().m_bImageQualityView);
        ASSERT_EQ(Stored(), area);
    }
    // The configuration writes the simulator logged.
    std::size_t Writes() { return sensor.server.countCalls("xmlSetConfigData"); }
    // A picture point where the window shows it, as the platform hands the
    // mouse to the window.
    QPoint At(int x, int y) {
        const QRect area = view().PictureArea();
        return view().widget()->mapTo(
            window.get(), area.topLeft() + QPoint(x * area.width() / 640, y * area.height() / 480));
    }
};

// The operator holds the search area 20 picture pixels below its place and
// Auto setting is clicked (a second pointer, as a touch screen beside the
// mouse gives): the command goes out, its reply reads the configuration back. The drag ends as the command
// goes out and the area is drawn at its configured place at once; the moves and the mouse-up after the reply
// write nothing. What is drawn is what the sensor holds (the drag used to stay drawn where it was while the
// mouse-up wrote the configuration's old place).
TEST_F(SearchAreaDrag, ACommandDuringADragEndsItAndTheAreaIsDrawnWhereTheSensorHasIt) {
    // The search area's items: top 21, bottom 300, right 400, left 100.
    Seed({{11, 21}, {12, 300}, {13, 400}, {14, 100}});
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(EditExisting());
    ASSERT_TRUE(state().m_bImageQualityView);
    const ImageRect configured = Stored();
    ASSERT_EQ(configured, (ImageRect{100, 21, 400, 300}));
    const ImageRect before = Drawn();
    ASSERT_EQ(before, configured);
    const std::size_t writes = sensor.server.countCalls("xmlSetConfigData");
    const int reads = Count(CMD_GET_CONFIG_DATA);

    QWindow* top = window->windowHandle();
    const int x = (before.x1 + before.x2) / 2, y = (before.y1 + before.y2) / 2;
    QTest::mousePress(top, Qt::LeftButton, {}, At(x, y));
    QTest::mouseMove(top, At(x, y + 10));
    QTest::mouseMove(top, At(x, y + 20));
    ASSERT_NEAR(Drawn().y1, before.y1 + 20, 2) << "the area did not follow the drag";
    CButtonDraw* autoSetting =
        dynamic_cast<CConfigImgQuality&>(*window->panels().imageQuality).parameters()->button(1081);
    ASSERT_TRUE(autoSetting && autoSetting->isEnabled());
    // Clicked on the button itself: the window gives a held mouse to the picture.
    QTest::mouseClick(autoSetting, Qt::LeftButton);
    ASSERT_TRUE(state().m_bBusy) << "no command went out";
    EXPECT_EQ(Drawn(), before) << "the drag still drawn while the command is out";

    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_DATA, reads + 1));
    ASSERT_TRUE(Idle());
    QTest::mouseMove(top, At(x, y + 30));
    QTest::mouseRelease(top, Qt::LeftButton, {}, At(x, y + 30));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.server.countCalls("xmlSetConfigData"), writes);
    const ImageRect stored = Stored();
    EXPECT_EQ(stored, configured);
    EXPECT_EQ(Drawn(), stored);
    EXPECT_EQ(state().m_rcWoi, stored);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join('|').toStdString();
    SaveScreenshot(*window, "search_area_after_a_command_during_its_drag");
}

// The area moved out past the left border, the pointer wandering 40 times
// outside the picture and back over it before the button is let go: one
// write, the area at the border where the pointer left; leaving ended the
// drag (it used to write on every move outside, the area following the
// pointer up and down, and the mouse-up wrote again).
TEST_F(SearchAreaDrag, ADragOutsideThePictureWritesOnceAtTheBorder) {
    ASSERT_NO_FATAL_FAILURE(EditWithArea({100, 20, 400, 300}));
    const std::size_t writes = Writes();

    QWindow* top = window->windowHandle();
    QTest::mousePress(top, Qt::LeftButton, {}, At(252, 160));
    QTest::mouseMove(top, At(252, 172));
    for (int i = 0; i < 40; ++i) QTest::mouseMove(top, At(-20 - i % 7, 172 - 4 * (i % 10)));
    QTest::mouseMove(top, At(40, 200));
    QTest::mouseMove(top, At(80, 220));
    QTest::mouseRelease(top, Qt::LeftButton, {}, At(80, 220));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Writes(), writes + 1);
    // Pushed against the left border where the pointer left, its size kept.
    const ImageRect atTheBorder{0, 32, 300, 312};
    EXPECT_EQ(Stored(), atTheBorder);
    EXPECT_EQ(state().m_rcWoi, atTheBorder);
    EXPECT_EQ(Drawn(), (ImageRect{1, 32, 300, 312})) << "drawn where it is not stored";
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join('|').toStdString();
    SaveScreenshot(*window, "search_area_dragged_out_past_the_left_border");
}

// An edge held out past the border, the pointer moving 20 times out there,
// then let go outside: one write, the edge at the border (it used to write
// the same values on every move).
TEST_F(SearchAreaDrag, AnEdgeHeldPastTheBorderWritesOnceTheBorder) {
    ASSERT_NO_FATAL_FAILURE(EditWithArea({100, 20, 400, 300}));
    const std::size_t writes = Writes();

    QWindow* top = window->windowHandle();
    QTest::mousePress(top, Qt::LeftButton, {}, At(400, 160));
    QTest::mouseMove(top, At(600, 160));
    for (int i = 0; i < 20; ++i) QTest::mouseMove(top, At(660 + i, 100 + 5 * i));
    QTest::mouseRelease(top, Qt::LeftButton, {}, At(680, 200));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Writes(), writes + 1);
    EXPECT_EQ(Stored(), (ImageRect{100, 20, 639, 300}));
    EXPECT_EQ(Drawn(), Stored());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join('|').toStdString();
}

// The whole area moved to each border in turn, and away from the left and
// top ones, each drag starting where the last one left it: every write
// keeps the area's size (moved to the left or top border it used to grow
// by a pixel, moved away from it to shrink by one). The left and top
// border are 0, drawn at 1 inside the picture.
TEST_F(SearchAreaDrag, TheMovedAreaKeepsItsSizeAtEveryBorder) {
    ASSERT_NO_FATAL_FAILURE(EditWithArea({171, 100, 472, 300}));
    struct Row {
        const char* drag;
        QPoint by;  // picture pixels, in steps of 4: a control pixel is 4/3 of them
        ImageRect stored;
    };
    const Row rows[] = {
        {"to the left border", {-200, 0}, {0, 100, 301, 300}},
        {"away from the left border", {40, 0}, {40, 100, 341, 300}},
        {"to the right border", {400, 0}, {338, 100, 639, 300}},
        {"to the top border", {0, -200}, {338, 0, 639, 200}},
        {"away from the top border", {0, 40}, {338, 40, 639, 240}},
        {"to the bottom border", {0, 400}, {338, 279, 639, 479}},
        {"to the top left corner", {-400, -400}, {0, 0, 301, 200}},
    };
    QWindow* top = window->windowHandle();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drag);
        const std::size_t writes = Writes();
        const ImageRect from = Drawn();
        const QPoint centre(from.x1 + (from.x2 - from.x1) / 2, from.y1 + (from.y2 - from.y1) / 2);
        // Inside the picture all the way: the area is pushed back inside.
        const QPoint to(std::clamp(centre.x() + row.by.x(), 4, 636),
                        std::clamp(centre.y() + row.by.y(), 4, 476));
        QTest::mousePress(top, Qt::LeftButton, {}, At(centre.x(), centre.y()));
        QTest::mouseMove(top, At((centre.x() + to.x()) / 2, (centre.y() + to.y()) / 2));
        QTest::mouseMove(top, At(to.x(), to.y()));
        QTest::mouseRelease(top, Qt::LeftButton, {}, At(to.x(), to.y()));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(Writes(), writes + 1);
        EXPECT_EQ(Stored(), row.stored);
        EXPECT_EQ(state().m_rcWoi, row.stored);
        // Drawn as the window draws the stored area: the left and top border at 1.
        const ImageRect drawn{std::max(row.stored.x1, 1), std::max(row.stored.y1, 1), row.stored.x2,
                              row.stored.y2};
        EXPECT_EQ(Drawn(), drawn);
        if (&row == &rows[0]) SaveScreenshot(*window, "search_area_moved_to_the_left_border");
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join('|').toStdString();
}

}  // namespace
}  // namespace vt::test

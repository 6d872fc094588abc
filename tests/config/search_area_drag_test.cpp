// The search area (the window of interest) over the picture of the editor's
// image-quality page, in the program's whole window against the simulated
// sensor: a command the operator starts while dragging it ends the drag.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QWindow>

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

}  // namespace
}  // namespace vt::test

// The mouse over the picture in the main window: zoom tools and their
// limits, the window of interest dragged and written once when the drag
// ends (the picture's border written as the configuration has it), a
// refused write kept for the next mouse-up, a drag a command ends.
#include <gtest/gtest.h>
#include <QAction>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolBar>
#include <vector>

#include "core/dialog_state_rules.h"
#include "gui_test_support.h"
#include "services/recording_prompt.h"
#include "view/image_view_service.h"
#include "view/woi_overlay.h"
#include "window/dialog_control.h"
#include "window/image_mouse.h"
#include "window/main_window.h"

using namespace DialogIds;

namespace {

struct ImageMouseTest : ::testing::Test {
    LibCopy lib;
    RecordingPrompt prompt;
    ImageView* imageView = nullptr;
    std::unique_ptr<CVarnisDatamatrixDlg> window;
    QWidget* picture = nullptr;
    std::vector<ImageRect> written;
    std::vector<int> answers;  // what the writer returns, in order (0 when none left)

    void SetUp() override {
        qputenv("VT_NO_SPLASH", "1");
        MainPanels panels;
        auto owned = std::make_unique<ImageView>();
        imageView = owned.get();
        panels.imageView = std::move(owned);
        window = std::make_unique<CVarnisDatamatrixDlg>(prompt, std::move(panels));
        ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        window->show();
        picture = imageView->widget();
        window->imageMouse().setConfigWriter([this] {
            written.push_back(window->state().m_rcWoi);
            if (answers.empty()) return 0;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        // The code-definition page of the editor, with its window of interest.
        MainDialogState& s = window->state();
        s.m_bConnected = 1;
        window->dialogControl().EnterConfigurationView();
        s.m_nWizardStep = 11;
        s.m_bCodeDefinitionView = true;
        window->dialogControl().EnableZoomButtons(true);
        int id = 0;
        COverlay* overlay = nullptr;
        imageView->view().AddOverlay(OVERLAY_WOI, &id, &overlay);
        ASSERT_EQ(static_cast<CWOI*>(overlay)->Set(100, 100, 300, 250), 0);
    }
    // A picture point at zoom step 0 in the control (480 x 360 shows 640 x 480).
    static QPoint At(int x, int y) { return QPoint(x * 3 / 4, y * 3 / 4); }
    // A part of a scroll bar (an arrow, a page area, the thumb) where it is drawn.
    static QRect PartOf(QScrollBar* bar, QStyle::SubControl part) {
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.subControls = QStyle::SC_All;
        o.orientation = bar->orientation();
        if (o.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.singleStep = bar->singleStep();
        o.pageStep = bar->pageStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
    }
    void ClickTool(int id) {
        auto* bar = window->findChild<QToolBar*>();
        QWidget* button = bar->widgetForAction(window->action(id));
        ASSERT_TRUE(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(ImageMouseTest, ZoomStepsStopAtTheirLimitsAndMapThePointer) {
    auto& view = window->panels().imageView;
    // Zoom out at step 0 does nothing: its button is not left drawn as the tool in use.
    window->action(kZoomOut)->trigger();
    EXPECT_EQ(window->dialogControl().requests().zoomTool, 0);
    EXPECT_FALSE(window->state().m_bZoomMode);
    EXPECT_FALSE(window->action(kZoomOut)->isChecked());

    window->action(kZoomIn)->trigger();
    EXPECT_TRUE(window->action(kZoomIn)->isChecked());
    EXPECT_TRUE(window->state().m_bZoomMode);
    for (int step = 1; step <= 5; ++step) {
        QTest::mouseClick(picture, Qt::LeftButton, {}, view->PictureArea().center());
        EXPECT_EQ(view->ZoomStep(), step);
        // The clicked picture point becomes the centre of what is shown.
        const QRect area = view->PictureArea();
        const QRect source = view->SourceRect();
        const ImagePoint centre = window->state().m_ptZoomCentre;
        EXPECT_NEAR(source.center().x(), centre.x, 2) << step;
        EXPECT_NEAR(source.center().y(), centre.y, 2) << step;
        EXPECT_NEAR(centre.x, 320, 10) << step;
        EXPECT_NEAR(centre.y, 240, 10) << step;
        EXPECT_LT(area.width(), 480);
    }
    // At step 5 zoom in does nothing more.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(240, 180));
    EXPECT_EQ(view->ZoomStep(), 5);

    // Zoom out back to the whole picture; the zoom mode ends with it.
    window->action(kZoomOut)->trigger();
    EXPECT_TRUE(window->action(kZoomOut)->isChecked());
    for (int step = 4; step >= 0; --step) {
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(100, 100));
        EXPECT_EQ(view->ZoomStep(), step);
    }
    EXPECT_FALSE(window->state().m_bZoomMode);
    EXPECT_FALSE(window->action(kZoomOut)->isChecked());
    EXPECT_EQ(view->SourceRect(), QRect(0, 0, 640, 480));

    // The scroll bar: a page up from 5 gives 0, a line up gives 4.
    window->action(kZoomIn)->trigger();
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(240, 180));
    auto* bar = picture->findChild<QScrollBar*>("id1002");
    ASSERT_NE(bar, nullptr);
    bar->setValue(5);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(5);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar->value(), 4);
    window->action(kZoomReset)->trigger();
    EXPECT_EQ(view->ZoomStep(), 0);
    EXPECT_FALSE(window->state().m_bZoomMode);
}

// The zoomed picture scrolled by its bars as a user does: an arrow moves one
// position, a page area ten, never past either end; the thumb dragged to the
// end shows the last column and row. What the bars show is what a click
// there zooms into.
TEST_F(ImageMouseTest, TheScrollBarsMoveTheZoomedPictureByLinePageAndThumb) {
    auto& view = window->panels().imageView;
    ASSERT_NO_FATAL_FAILURE(ClickTool(kZoomIn));
    for (int i = 0; i < 4; ++i) QTest::mouseClick(picture, Qt::LeftButton, {}, view->PictureArea().center());
    ASSERT_EQ(view->ZoomStep(), 4);  // factor 2: 320 x 240 of the picture
    MainDialogState& s = window->state();
    auto* h = picture->findChild<QScrollBar*>("id1054");
    auto* v = picture->findChild<QScrollBar*>("id1002");
    ASSERT_TRUE(h && v && h->isVisible() && v->isVisible());
    const QPoint start = view->SourceRect().topLeft();

    QTest::mouseClick(h, Qt::LeftButton, {}, PartOf(h, QStyle::SC_ScrollBarAddLine).center());
    EXPECT_EQ(s.m_nPictureScrollX, h->value());
    EXPECT_GE(view->SourceRect().left(), start.x());
    EXPECT_LE(view->SourceRect().left(), start.x() + 1);
    const int before = h->value();
    QTest::mouseClick(h, Qt::LeftButton, {}, PartOf(h, QStyle::SC_ScrollBarSubPage).center());
    EXPECT_EQ(h->value(), before - 10);
    for (int i = 0; i < 40 && h->value() > 0; ++i)
        QTest::mouseClick(h, Qt::LeftButton, {}, PartOf(h, QStyle::SC_ScrollBarSubPage).center());
    EXPECT_EQ(h->value(), 0);  // a page before the start stops at it
    EXPECT_EQ(view->SourceRect().left(), 0);

    for (QScrollBar* bar : {h, v}) {
        const QRect thumb = PartOf(bar, QStyle::SC_ScrollBarSlider);
        const QPoint far = bar->orientation() == Qt::Horizontal
                               ? QPoint(bar->width() - 1, thumb.center().y())
                               : QPoint(thumb.center().x(), bar->height() - 1);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        QTest::mouseMove(bar, far);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, far);
    }
    EXPECT_EQ(h->value(), 640);
    EXPECT_EQ(v->value(), 480);
    EXPECT_EQ(s.m_nPictureScrollY, 480);
    EXPECT_EQ(view->SourceRect().bottomRight(), QPoint(639, 479));

    // The zoom tool's click at the middle of what shows zooms into that point.
    const QPoint shown = view->SourceRect().center();
    QTest::mouseClick(picture, Qt::LeftButton, {}, view->PictureArea().center());
    EXPECT_EQ(view->ZoomStep(), 5);
    EXPECT_NEAR(s.m_ptZoomCentre.x, shown.x(), 2);
    EXPECT_NEAR(s.m_ptZoomCentre.y, shown.y(), 2);
}

TEST_F(ImageMouseTest, DraggingTheWindowOfInterestWritesOnceWhenTheDragEnds) {
    // The centre handle moves the window.
    QTest::mousePress(picture, Qt::LeftButton, {}, At(200, 175));
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(picture, At(200 + 10 * step, 175 + 5 * step));
    EXPECT_TRUE(written.empty());
    QTest::mouseRelease(picture, Qt::LeftButton, {}, At(240, 195));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (ImageRect{140, 120, 340, 270}));
    EXPECT_FALSE(window->imageMouse().dragMarked());

    // A corner handle resizes it.
    QTest::mousePress(picture, Qt::LeftButton, {}, At(340, 270));
    QTest::mouseMove(picture, At(400, 300));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, At(400, 300));
    ASSERT_EQ(written.size(), 2u);
    // (A control pixel is 4/3 picture pixels: the far corner lands within one.)
    EXPECT_EQ(written[1].x1, 140);
    EXPECT_EQ(written[1].y1, 120);
    EXPECT_NEAR(written[1].x2, 400, 1);
    EXPECT_NEAR(written[1].y2, 300, 1);
}

// The configured window of interest reaches the picture's borders; its left
// and top edges at 0 are drawn at 1, inside the picture. A drag of one edge
// writes that edge moved and the other three as configured (a drag of the
// top used to write the left edge as 1, the place it is drawn at); a corner
// moves its two edges. The pointer wanders a little across an edge's drag.
TEST_F(ImageMouseTest, ADraggedEdgeAtThePicturesBorderMovesThatEdgeOnly) {
    constexpr ImageRect kConfigured{0, 0, 639, 479};
    // Control points: 3 control pixels are 4 picture pixels, and the
    // control's last column and row (479, 359) are the picture's 638, 478.
    struct Row {
        const char* handle;
        QPoint press;
        QPoint release;
        ImageRect written;
    };
    const Row rows[] = {
        {"left", {0, 180}, {30, 186}, {41, 0, 639, 479}},
        {"top", {240, 0}, {246, 30}, {0, 41, 639, 479}},
        {"right", {479, 180}, {449, 174}, {0, 0, 599, 479}},
        {"bottom", {240, 359}, {234, 329}, {0, 0, 639, 439}},
        {"top left", {1, 0}, {31, 30}, {41, 41, 639, 479}},  // (0, 0) would be QTest's centre
        {"top right", {479, 0}, {449, 30}, {0, 41, 599, 479}},
        {"bottom right", {479, 359}, {449, 329}, {0, 0, 599, 439}},
        {"bottom left", {0, 359}, {30, 329}, {41, 0, 639, 439}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handle);
        // Shown as the window shows a configuration it has read.
        window->state().m_rcWoi = kConfigured;
        imageView->ShowWoiOverlay(kConfigured, true);
        written.clear();
        QTest::mousePress(picture, Qt::LeftButton, {}, row.press);
        QTest::mouseMove(picture, (row.press + row.release) / 2);
        QTest::mouseMove(picture, row.release);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, row.release);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], row.written);
        if (&row == &rows[1]) SaveScreenshot(*window, "woi_top_edge_dragged_from_the_border");
    }
}

TEST_F(ImageMouseTest, ARefusedWriteShowsOnceAndWaitsForTheNextMouseUp) {
    answers = {-4001};  // a warning-range code from the sensor
    QTest::mousePress(picture, Qt::LeftButton, {}, At(200, 175));
    QTest::mouseMove(picture, At(220, 175));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, At(220, 175));
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(window->imageMouse().dragMarked());
    EXPECT_TRUE(window->state().m_bConnected);
    // Moves outside the picture do not write again.
    for (int i = 0; i < 3; ++i) QTest::mouseMove(picture, QPoint(470 + i, 5));
    EXPECT_EQ(written.size(), 1u);
    // The next mouse-up does.
    QTest::mouseClick(picture, Qt::LeftButton, {}, At(20, 20));
    EXPECT_EQ(written.size(), 2u);
    EXPECT_FALSE(window->imageMouse().dragMarked());
    EXPECT_EQ(prompt.messages().size(), 1);
}

// A command goes out in the middle of a drag (the window turns busy): the
// drag ends there and the window of interest is drawn back where the
// configuration has it; nothing is written, neither by the mouse-up while
// busy nor by the next one once the window is free. A press while busy
// starts no drag.
TEST_F(ImageMouseTest, ACommandEndsADragAndTheConfiguredWindowIsDrawnAgain) {
    MainDialogState& s = window->state();
    s.m_Configuration.imageQuality.Left = 100;
    s.m_Configuration.imageQuality.Top = 100;
    s.m_Configuration.imageQuality.Right = 300;
    s.m_Configuration.imageQuality.Bottom = 250;
    const auto drawn = [&] {
        int id = 0, kind = -1, code = 0;
        imageView->HitTestOverlays(200, 175, &id, &kind, &code);
        const QRect r = imageView->WoiRect(id);
        return ImageRect{r.left(), r.top(), r.right(), r.bottom()};
    };
    QTest::mousePress(picture, Qt::LeftButton, {}, At(200, 175));
    QTest::mouseMove(picture, At(220, 175));
    ASSERT_EQ(s.m_rcWoi, (ImageRect{120, 100, 320, 250}));
    s.m_bBusy = 1;
    EXPECT_EQ(drawn(), (ImageRect{100, 100, 300, 250}));
    EXPECT_EQ(s.m_rcWoi, (ImageRect{100, 100, 300, 250}));
    EXPECT_FALSE(window->imageMouse().dragMarked());
    QTest::mouseMove(picture, At(260, 215));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, At(260, 215));
    // A press while busy starts no drag either.
    QTest::mousePress(picture, Qt::LeftButton, {}, At(200, 175));
    QTest::mouseMove(picture, At(300, 300));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, At(300, 300));
    s.m_bBusy = 0;
    QTest::mouseClick(picture, Qt::LeftButton, {}, At(20, 20));
    EXPECT_TRUE(written.empty()) << "written after the command";
    EXPECT_EQ(drawn(), (ImageRect{100, 100, 300, 250}));
    EXPECT_TRUE(prompt.messages().empty());
}

// The picture's border as the configuration has it is 0 for left and top
// (drawn at 1, inside the picture), 639 and 479 for right and bottom: a
// window moved along or out past the border, or an edge dragged out past
// it, writes the border there (left and top were written as 1, where the
// window is drawn, and an edge let go outside the picture stayed at the
// pointer's last place inside); a moved window keeps its size as the
// configuration has it. Control points: 3 control pixels are 4 picture
// pixels; outside the control the pointer is past the border.
TEST_F(ImageMouseTest, AWindowOrEdgeAtThePicturesBorderWritesTheBorder) {
    constexpr ImageRect kAtTopLeft{0, 0, 300, 200};
    constexpr ImageRect kInside{100, 100, 400, 300};
    struct Row {
        const char* drag;
        ImageRect configured;
        QPoint press;
        std::vector<QPoint> moves;  // the last one is where the button is let go
        ImageRect written;
    };
    const Row rows[] = {
        {"whole window along the top border", kAtTopLeft, At(150, 100), {At(190, 100)}, {40, 0, 340, 200}},
        {"whole window down the left border", kAtTopLeft, At(150, 100), {At(150, 140)}, {0, 40, 300, 240}},
        {"whole window out past the top left",
         {100, 100, 300, 250},
         At(200, 175),
         {At(100, 80), {-20, -20}},
         {0, 0, 200, 150}},
        {"whole window out past the bottom right",
         {100, 100, 300, 250},
         At(200, 175),
         {At(500, 400), {500, 380}},
         {439, 329, 639, 479}},
        {"left edge out past the left border",
         kInside,
         At(100, 200),
         {{2, 150}, {-10, 150}},
         {0, 100, 400, 300}},
        {"top edge out past the top border",
         kInside,
         At(250, 100),
         {{187, 2}, {187, -10}},
         {100, 0, 400, 300}},
        {"right edge out past the right border",
         kInside,
         At(400, 200),
         {{478, 150}, {490, 150}},
         {100, 100, 639, 300}},
        {"bottom edge out past the bottom border",
         kInside,
         At(250, 300),
         {{187, 358}, {187, 370}},
         {100, 100, 400, 479}},
        {"top left corner out past the corner",
         kInside,
         At(100, 100),
         {{2, 2}, {-10, -10}},
         {0, 0, 400, 300}},
        {"bottom right corner out past the corner",
         kInside,
         At(400, 300),
         {{478, 358}, {490, 370}},
         {100, 100, 639, 479}},
        {"left edge in and back out",
         {0, 0, 639, 479},
         {0, 180},
         {{30, 186}, {1, 186}, {-10, 186}},
         {0, 0, 639, 479}},
        {"top edge in and back out",
         {0, 0, 639, 479},
         {240, 0},
         {{246, 30}, {246, 1}, {246, -10}},
         {0, 0, 639, 479}},
    };
    MainDialogState& s = window->state();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.drag);
        // Shown as the window shows a configuration it has read.
        s.m_rcWoi = row.configured;
        imageView->ShowWoiOverlay(row.configured, true);
        written.clear();
        QTest::mousePress(picture, Qt::LeftButton, {}, row.press);
        for (const QPoint& to : row.moves) QTest::mouseMove(picture, to);
        QTest::mouseRelease(picture, Qt::LeftButton, {}, row.moves.back());
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], row.written);
    }
}

TEST_F(ImageMouseTest, TheCursorShowsWhatAPressWouldDo) {
    const std::pair<QPoint, Qt::CursorShape> handles[] = {
        {At(100, 175), Qt::SizeHorCursor},    // left edge
        {At(200, 100), Qt::SizeVerCursor},    // top edge
        {At(300, 250), Qt::SizeFDiagCursor},  // bottom right
        {At(300, 100), Qt::SizeBDiagCursor},  // top right
        {At(200, 175), Qt::SizeAllCursor},    // the centre handle
    };
    for (const auto& [at, shape] : handles) {
        QTest::mouseMove(picture, at);
        EXPECT_EQ(picture->cursor().shape(), shape) << at.x() << "," << at.y();
    }
    // Nothing under the pointer: the arrow; with the zoom tool: its own.
    auto sameAs = [&](int id) {
        return picture->cursor().pixmap().toImage() == window->resources().cursor(id).pixmap().toImage();
    };
    QTest::mouseMove(picture, At(20, 20));
    EXPECT_TRUE(sameAs(1));
    window->action(kZoomIn)->trigger();
    QTest::mouseMove(picture, At(200, 175));
    EXPECT_TRUE(sameAs(3));
    // No page edits the window of interest: its handles are plain picture.
    window->action(kZoomReset)->trigger();
    window->state().m_bCodeDefinitionView = false;
    QTest::mouseMove(picture, At(100, 175));
    EXPECT_TRUE(sameAs(1));
}

TEST_F(ImageMouseTest, NothingHappensOverThePictureInSensorState6) {
    window->state().m_nSensorState = 6;
    QTest::mousePress(picture, Qt::LeftButton, {}, At(200, 175));
    QTest::mouseMove(picture, At(260, 200));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, At(260, 200));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(window->state().m_rcWoi, (ImageRect{100, 100, 300, 250}));
}

}  // namespace

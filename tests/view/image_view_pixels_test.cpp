// What the picture control shows, read back with grab().
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "image_view_fixture.h"
#include "reading_overlays.h"
#include "view/bounding_box.h"
#include "view/image_view_codes.h"
#include "view/picture_control.h"
#include "view/screen_text.h"
#include "view/woi_overlay.h"
#include "view/woi_rebuild.h"

namespace {

using viewtest::countColour;
using viewtest::ImageViewTest;

// The 640 x 480 ramp is shown in the 480 x 360 control, a 0.75 scale; columns across the whole
// width are checked on the top, middle and bottom rows, since the ramp varies only with x.
TEST_F(ImageViewTest, GreyRampAtOneToOneLandsWhereTheScalingPutsIt) {
    ASSERT_EQ(view->ShowPicture(viewtest::greyRamp()), 0);
    const QImage shown = grabControl();
    ASSERT_EQ(shown.size(), QSize(480, 360));
    for (int cx : {0, 1, 100, 239, 240, 400, 479}) {
        for (int cy : {0, 180, 359}) {
            // Each control pixel takes the source column under its centre: cx = 240 gives 240.5 *
            // 640 / 480 = 320.67, so column 320, whose ramp value is 320 * 255 / 639 = 127; cx =
            // 479 gives column 639 and value 255.
            const double sourceX = (cx + 0.5) * 640.0 / 480.0;
            const int expected = static_cast<int>(sourceX) * 255 / 639;
            // Adjacent source columns differ by about 0.4 grey levels (255 / 639), so a tolerance
            // of 2 accepts a sample a few columns either side of the expected one.
            EXPECT_NEAR(qGray(shown.pixel(cx, cy)), expected, 2) << cx << "," << cy;
        }
    }
}

// A 320 x 240 frame, dark (40) except its light (220) bottom-right quarter; the checks show it
// doubled onto the whole 640 x 480 surface while pictureWidth still reports the frame's own 320.
TEST_F(ImageViewTest, LiveSizedFrameFillsTheWholePicture) {
    QImage frame(320, 240, QImage::Format_Grayscale8);
    frame.fill(40);
    for (int y = 120; y < 240; ++y)
        for (int x = 160; x < 320; ++x) frame.scanLine(y)[x] = 220;  // bottom-right quarter light
    ASSERT_EQ(view->ShowPicture(frame), 0);
    EXPECT_EQ(view->pictureWidth(), 320);
    const QImage surface = view->surface();
    EXPECT_EQ(qGray(surface.pixel(0, 0)), 40);
    EXPECT_EQ(qGray(surface.pixel(639, 479)), 220);
    // Surface (319, 239) comes from frame pixel (159, 119), still dark, and (320, 240) from (160,
    // 120), the first light one, so the doubling puts the quarter boundary exactly at the
    // surface's middle.
    EXPECT_EQ(qGray(surface.pixel(319, 239)), 40);
    EXPECT_EQ(qGray(surface.pixel(320, 240)), 220);
    const QImage shown = grabControl();
    EXPECT_EQ(qGray(shown.pixel(0, 0)), 40);
    EXPECT_EQ(qGray(shown.pixel(479, 359)), 220);
    // In the 480 x 360 control that boundary falls at (240, 180), so (241, 181) is just inside the
    // light quarter.
    EXPECT_EQ(qGray(shown.pixel(241, 181)), 220);
}

// Four flat quarters (30, 90, 150, 210) make the shown part readable from one grey value: only the
// bottom-right quarter is 210.
TEST_F(ImageViewTest, ZoomedToTheEndShowsTheBottomRightQuarter) {
    QImage quarters(640, 480, QImage::Format_Grayscale8);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            quarters.scanLine(y)[x] =
                static_cast<uchar>(x < 320 ? (y < 240 ? 30 : 90) : (y < 240 ? 150 : 210));
    view->ShowPicture(quarters);
    // Zoom step 4 shows a 320 x 240 part, half the picture each way, as the expected source
    // rectangle below confirms.
    view->zoom().Apply(4);
    view->pictureControl()->showScrollBars(true);
    // Both values lie past the range ends; QAbstractSlider clamps them to its maximum, so the view
    // scrolls to the far corner and the source rectangle starts at (320, 240).
    view->pictureControl()->horizontalScrollBar()->setValue(640);
    view->pictureControl()->verticalScrollBar()->setValue(480);
    EXPECT_EQ(view->sourceRect(), QRect(320, 240, 320, 240));
    const QImage shown = grabControl();
    const QRect area = view->pictureControl()->pictureArea();
    EXPECT_LT(area.width(), 480);  // less the scroll bars
    // Every pixel of the picture area must be exactly 210, so no scroll bar, border or
    // neighbouring quarter may reach into it.
    EXPECT_EQ(countColour(shown, area, QColor(210, 210, 210)), area.width() * area.height());
}

// Style 4 draws the box in the state's pass colour; the surface is in picture coordinates, and on
// screen picture (400, 100) lands at control (300, 75), inside the x 290 to 309, y 74 to 76
// rectangle read last.
TEST_F(ImageViewTest, PassBoxIsDrawnInThePassColourWithItsLabel) {
    view->ShowPicture(viewtest::flatGrey(640, 480, 128));
    COverlay* overlay = nullptr;
    int id = 0;
    view->AddOverlay(OVERLAY_BOUNDING_BOX, &id, &overlay);
    auto* box = static_cast<CBoundingBox*>(overlay);
    // Corners go clockwise from the top left: (200, 100), (400, 100), (400, 300), (200, 300); the
    // last argument is left at 0.
    box->SetCorners(200, 100, 400, 100, 400, 300, 200, 300, 0);
    box->SetLabel("01");
    view->SetOverlayStyle(id, 4);
    view->Render();
    const QColor pass = FromColorRef(state.colours.passColour);
    const QImage surface = view->surface();
    EXPECT_EQ(surface.pixelColor(300, 100), pass);  // top edge
    EXPECT_EQ(surface.pixelColor(400, 200), pass);  // right edge
    // "01" below the anchor (the lowest corner, P2 at (400, 300)).
    EXPECT_GT(countColour(surface, QRect(400, 305, 40, 24), pass), 20);
    // Nothing of the label reaches 40 or more pixels right of the anchor, so "01" is drawn from
    // the anchor rightwards and stays short.
    EXPECT_EQ(countColour(surface, QRect(440, 305, 100, 24), pass), 0);
    // And on screen at three quarters scale.
    EXPECT_GT(countColour(grabControl(), QRect(290, 74, 20, 3), pass), 5);
}

// With m_bCodeDefinitionView set, the rebuilt search window shows its label inside the window at
// the bottom left, and at zoom step 1 below it; the rectangles are in surface pixels, which
// zooming does not move.
TEST_F(ImageViewTest, WoiLabelMovesBelowTheWindowWhenZoomed) {
    view->ShowPicture(viewtest::flatGrey(640, 480, 128));
    state.m_rcWoi = {100, 100, 400, 300};
    state.m_bCodeDefinitionView = true;
    CWOI* woi = nullptr;
    RebuildWoiOverlay(*view, state.m_rcWoi, true, WoiShown::Configured, &woi);
    ASSERT_TRUE(woi->labelShown());
    const QColor region = FromColorRef(state.colours.regionColour);
    const QRect inside(106, 276, 200, 22);  // (x1 + 5, y2 - 25)
    const QRect below(106, 306, 200, 24);   // (x1 + 5, y2 + 5)
    view->Render();
    EXPECT_GT(countColour(view->surface(), inside, region), 20);
    EXPECT_EQ(countColour(view->surface(), below, region), 0);
    view->zoom().Apply(1);
    view->Render();
    EXPECT_EQ(countColour(view->surface(), inside, region), 0);
    EXPECT_GT(countColour(view->surface(), below, region), 20);
    // The label is the English text 7910, from the text function the fixture handed the view.
    EXPECT_EQ(woi->label(), viewtest::englishText(7910));

    // Centre square while a configuration page shows; 4 pixels each side.
    EXPECT_EQ(view->surface().pixelColor(246, 196), region);
    // (246, 196) is the top-left corner of the square reaching 4 pixels around the window's centre
    // (250, 200); clearing the flag removes the square at the next Render.
    state.m_bCodeDefinitionView = false;
    view->Render();
    EXPECT_NE(view->surface().pixelColor(246, 196), region);
}

TEST_F(ImageViewTest, WoiWithoutItsLabelTextDrawsNoFrame) {
    MainDialogState local;
    // A second view over its own state, with a text function that gives an empty string for every
    // id, so its search window label has no text.
    CDirectX bare(local, local.colours, [](int) { return QString(); });
    bare.InitDirectDraw();
    bare.ShowPicture(viewtest::flatGrey(640, 480, 128));
    COverlay* overlay = nullptr;
    int id = 0;
    bare.AddOverlay(OVERLAY_WOI, &id, &overlay);
    auto* woi = static_cast<CWOI*>(overlay);
    woi->Set(100, 100, 400, 300);
    woi->SetLabelShown(true);
    // Drawing onto a white target directly, not through Render, exposes Draw's return code and
    // every pixel it touches: with the label shown but empty it returns kErrOverlayLabel and all
    // 640 x 480 pixels stay white, frame included.
    QImage target(640, 480, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    EXPECT_EQ(woi->Draw(&painter), kErrOverlayLabel);
    painter.end();
    EXPECT_EQ(countColour(target, target.rect(), Qt::white), 640 * 480);
    woi->SetLabelShown(false);
    painter.begin(&target);
    // With the label off, the same window draws and returns 1.
    EXPECT_EQ(woi->Draw(&painter), 1);
}

// Each of the three overlay kinds is given something to draw, so the first Render must change the
// surface; after ShowAllOverlays(false) the surface must match the plain picture pixel for pixel.
TEST_F(ImageViewTest, InvisibleOverlayDrawsNothing) {
    const QImage grey = viewtest::flatGrey(640, 480, 128);
    view->ShowPicture(grey);
    const QImage plain = view->surface();
    int woiId = 0, boxId = 0, textId = 0;
    COverlay* overlay = nullptr;
    view->AddOverlay(OVERLAY_WOI, &woiId, &overlay);
    static_cast<CWOI*>(overlay)->Set(100, 100, 400, 300);
    static_cast<CWOI*>(overlay)->SetLabelShown(true);
    view->AddOverlay(OVERLAY_BOUNDING_BOX, &boxId, &overlay);
    static_cast<CBoundingBox*>(overlay)->SetCorners(10, 10, 50, 10, 50, 50, 10, 50, 0);
    static_cast<CBoundingBox*>(overlay)->SetLabel("02");
    view->SetOverlayStyle(boxId, 5);
    view->AddOverlay(OVERLAY_SCREEN_TEXT, &textId, &overlay);
    static_cast<CScreenText*>(overlay)->SetText("12:00:00");
    view->Render();
    EXPECT_NE(view->surface(), plain);
    view->ShowAllOverlays(false);
    view->Render();
    EXPECT_EQ(view->surface(), plain);
}

// A screen text starts transparent in its default colour: text pixels appear in the 200 x 24
// rectangle at its position, but no background.
TEST_F(ImageViewTest, CaptionOnTransparentOrOpaqueBackground) {
    view->ShowPicture(viewtest::flatGrey(640, 480, 128));
    COverlay* overlay = nullptr;
    int id = 0;
    view->AddOverlay(OVERLAY_SCREEN_TEXT, &id, &overlay);
    auto* caption = static_cast<CScreenText*>(overlay);
    caption->SetText("Evaluation 14:03:27");
    ASSERT_EQ(caption->SetPosition(10, 440), 0);
    const QRect line(10, 440, 200, 24);
    view->Render();
    EXPECT_GT(countColour(view->surface(), line, QColor(0, 0, 255)), 30);  // 0xFF0000: blue
    EXPECT_EQ(countColour(view->surface(), line, QColor(255, 255, 0)), 0);
    // Opaque on yellow: over 500 of the rectangle's 4800 pixels are background, and the red text
    // still shows on it.
    caption->SetTransparent(false);
    caption->SetColours(0x0000FF, 0x00FFFF);  // red on yellow
    view->Render();
    EXPECT_GT(countColour(view->surface(), line, QColor(255, 255, 0)), 500);
    EXPECT_GT(countColour(view->surface(), line, QColor(255, 0, 0)), 30);
}

// The box takes its colour when its style is set: changing state.colours alone still gives the
// fresh state's kDefaultPass on the next Render, and only RefreshOverlayStyles picks up the new
// value.
TEST_F(ImageViewTest, RefreshedStylesShowANewColour) {
    view->ShowPicture(viewtest::flatGrey(640, 480, 128));
    COverlay* overlay = nullptr;
    int id = 0;
    view->AddOverlay(OVERLAY_BOUNDING_BOX, &id, &overlay);
    static_cast<CBoundingBox*>(overlay)->SetCorners(200, 100, 400, 100, 400, 300, 200, 300, 0);
    view->SetOverlayStyle(id, 4);
    view->Render();
    state.colours.passColour = 0x00FF00FF;  // magenta
    view->Render();
    EXPECT_EQ(view->surface().pixelColor(300, 100), FromColorRef(GraphicsColours::kDefaultPass));
    view->RefreshOverlayStyles();
    view->Render();
    EXPECT_EQ(view->surface().pixelColor(300, 100), QColor(255, 0, 255));
    // Control (225, 75) is picture (300, 100) at the 0.75 scale, a point on the top edge.
    EXPECT_EQ(grabControl().pixelColor(225, 75), QColor(255, 0, 255));
}

// Zoom step 3 with the zoom tool on, then the placeholder: ShowDefaultImage puts the step back to
// 0 and turns the tool off.
TEST_F(ImageViewTest, PlaceholderResetsTheZoomAndASensorPictureClearsItsFlag) {
    view->zoom().Apply(3);
    view->zoom().SetToolActive(true);
    ASSERT_EQ(view->ShowDefaultImage(), 0);
    EXPECT_TRUE(view->placeholderShown());
    EXPECT_EQ(view->zoom().step(), 0);
    EXPECT_FALSE(view->zoom().toolActive());
    EXPECT_EQ(view->picture().size(), QSize(640, 480));  // our bitmap 75
    EXPECT_NE(view->surface().pixel(320, 240), qRgb(0, 0, 0));
    ASSERT_EQ(view->ShowPicture(viewtest::flatGrey(640, 480, 128)), 0);
    EXPECT_FALSE(view->placeholderShown());
    // A null image is refused with -1, and the surface keeps the last picture's grey of 128.
    EXPECT_EQ(view->ShowPicture(QImage()), -1);  // no picture: keeps the last one
    EXPECT_EQ(qGray(view->surface().pixel(5, 5)), 128);
}

// The picture is scaled straight into the window's own pixels: what the
// window holds where the control lies is what the control draws through its
// copy of the picture (a 24-bit target takes that way), overlays and scroll
// bars included, at an offset in the window, zoomed and scrolled, and after
// a repaint of a part alone.
TEST_F(ImageViewTest, TheWindowHoldsWhatTheControlDraws) {
    // The control sits at (37, 21) in a 700 x 500 window; the screen grab is taken at the
    // control's position, so pixels written anywhere else would not match its own rendering.
    QWidget window;
    window.resize(700, 500);
    PictureControl* control = view->pictureControl();
    control->setParent(&window);
    control->move(37, 21);
    window.show();
    // The window must be exposed before grabWindow can read its pixels from the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->ShowPicture(viewtest::greyRamp());
    viewtest::AddReadingOverlays(*view, state);
    view->Render();

    const auto inWindow = [&] {
        QTest::qWait(20);  // painted and flushed
        return window.screen()
            ->grabWindow(window.winId(), control->x(), control->y(), control->width(), control->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Rendering into a 24-bit RGB888 image gives the control's own drawing; both images go to
    // RGB32 so they compare equal exactly when their pixels do.
    const auto throughCopy = [&] {
        QImage copy(control->size(), QImage::Format_RGB888);
        control->render(&copy);
        return copy.convertToFormat(QImage::Format_RGB32);
    };
    // Steps 0, 2 and 4 are each centred on (470, 350) near the bottom right, with scroll bars only
    // when zoomed; the pass colour must appear in the picture area every time, so the reading
    // overlays stay in view.
    for (const int step : {0, 2, 4}) {
        view->zoom().Apply(step);
        state.m_ptZoomCentre = {470, 350};
        view->UpdateSourceRect(true);
        control->showScrollBars(step > 0);
        view->Render();
        const QImage shown = inWindow();
        EXPECT_EQ(shown, throughCopy()) << "zoom step " << step;
        EXPECT_NE(countColour(shown, control->pictureArea(), FromColorRef(state.colours.passColour)), 0);
    }
    // A repaint of a 50 x 40 part alone must leave the window and the control agreeing as well.
    control->update(QRect(100, 80, 50, 40));
    EXPECT_EQ(inWindow(), throughCopy()) << "a part repainted";
    // Detached so the window's destruction, which deletes its child widgets, does not take the
    // view's control with it.
    control->setParent(nullptr);
}

// The surface's pixels are drawn when first asked for, not at its making:
// before any picture it is black wherever it is read (the stored copy, the
// control), with an overlay added before the first picture drawn over black.
TEST(ImageViewStartUp, TheSurfaceBeforeAnyPictureIsBlack) {
    // A view with a surface but no picture yet: both the surface and the control read back black
    // everywhere.
    MainDialogState state;
    CDirectX view(state, state.colours, viewtest::englishText);
    ASSERT_EQ(view.InitDirectDraw(), 0);
    EXPECT_EQ(countColour(view.surface(), QRect(0, 0, 640, 480), Qt::black), 640 * 480);
    const QImage shown = view.pictureControl()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(countColour(shown, shown.rect(), Qt::black), 480 * 360);

    // A second view gets a screen text before any picture; the text covers fewer than 640 x 80 =
    // 51 200 pixels, so the black count falls between 640 x 400 and 640 x 480.
    CDirectX withText(state, state.colours, viewtest::englishText);
    ASSERT_EQ(withText.InitDirectDraw(), 0);
    int id = 0;
    COverlay* overlay = nullptr;
    withText.AddOverlay(OVERLAY_SCREEN_TEXT, &id, &overlay);
    static_cast<CScreenText*>(overlay)->SetText("12:00:00");
    const QImage surface = withText.surface();
    const int black = countColour(surface, surface.rect(), Qt::black);
    EXPECT_LT(black, 640 * 480) << "the text is drawn";
    EXPECT_GT(black, 640 * 400) << "over black";
}

// Without InitDirectDraw there is no surface: ShowDefaultImage fails with kErrNoDrawingContext,
// Render still returns 0, the surface is null and the control keeps its 480 x 360 size.
TEST(ImageViewStartUp, WithoutSurfaceNothingIsDrawn) {
    MainDialogState state;
    CDirectX view(state, state.colours, viewtest::englishText);
    EXPECT_EQ(view.ShowDefaultImage(), kErrNoDrawingContext);
    EXPECT_EQ(view.Render(), 0);
    EXPECT_TRUE(view.surface().isNull());
    const QImage shown = view.pictureControl()->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(480, 360));
}

}  // namespace

namespace {

// Not a check: pictures of the control for a person to look at
// (--gtest_also_run_disabled_tests, into VT_VIEW_SHOTS or /tmp).
TEST_F(ImageViewTest, DISABLED_SaveScreenshots) {
    // Shots go to VT_VIEW_SHOTS when it is set, else /tmp.
    const QString folder =
        qEnvironmentVariableIsSet("VT_VIEW_SHOTS") ? qEnvironmentVariable("VT_VIEW_SHOTS") : "/tmp";
    view->ShowDefaultImage();
    grabControl().save(folder + "/view_placeholder.png");

    view->ShowPicture(viewtest::greyRamp());
    viewtest::AddReadingOverlays(*view, state);
    view->Render();
    grabControl().save(folder + "/view_overlays_1x.png");
    view->surface().save(folder + "/view_surface.png");

    // Zoom step 4 centred on (500, 380), with scroll bars, for the zoomed shot.
    view->zoom().Apply(4);
    state.m_ptZoomCentre = {500, 380};
    view->UpdateSourceRect(true);
    view->pictureControl()->showScrollBars(true);
    view->Render();
    grabControl().save(folder + "/view_overlays_2x.png");
}

}  // namespace

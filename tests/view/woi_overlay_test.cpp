// The window of interest: validity, clamping, hit codes, moves, and m_rcWoi.
#include "view/woi_overlay.h"

#include <algorithm>

#include "image_view_fixture.h"
#include "view/image_view_codes.h"

namespace {

class WoiTest : public viewtest::ImageViewTest {
protected:
    WoiTest() {
        COverlay* overlay = nullptr;
        int id = 0;
        view->AddOverlay(OVERLAY_WOI, &id, &overlay);
        woi = static_cast<CWOI*>(overlay);
    }
    ImageRect rect() const { return {woi->x1(), woi->y1(), woi->x2(), woi->y2()}; }
    CWOI* woi = nullptr;
};

TEST_F(WoiTest, SetAcceptsOnlyValidRectanglesAndMirrorsThem) {
    struct Row {
        ImageRect r;
        int result;
    };
    const Row rows[] = {
        {{1, 1, 31, 31}, 0},        // 30 x 30 at (1, 1)
        {{10, 10, 39, 110}, -1},    // 29 wide
        {{10, 10, 110, 39}, -1},    // 29 high
        {{0, 10, 100, 100}, -1},    // x1 below 1
        {{10, 0, 100, 100}, -1},    // y1 below 1
        {{10, 10, 640, 100}, -1},   // x2 past 639
        {{10, 10, 100, 480}, -1},   // y2 past 479
        {{609, 449, 639, 479}, 0},  // the far corner
        {{100, 100, 50, 200}, -1},  // mirrored
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.r.x1 << "," << row.r.y1 << "," << row.r.x2 << "," << row.r.y2);
        state.m_rcWoi = {7, 7, 7, 7};
        const ImageRect before = rect();
        EXPECT_EQ(woi->IsValid(row.r.x1, row.r.y1, row.r.x2, row.r.y2), row.result == 0);
        EXPECT_EQ(woi->Set(row.r.x1, row.r.y1, row.r.x2, row.r.y2), row.result);
        EXPECT_EQ(rect(), row.result == 0 ? row.r : before);
        EXPECT_EQ(state.m_rcWoi, (row.result == 0 ? row.r : ImageRect{7, 7, 7, 7}));
    }
}

TEST_F(WoiTest, SetClampedOnlyClampsAndDoesNotMirror) {
    state.m_rcWoi = {7, 7, 7, 7};
    woi->SetClamped(0, 10, 100, 100);
    EXPECT_EQ(rect(), (ImageRect{1, 10, 100, 100}));
    woi->SetClamped(-50, -50, 900, 900);
    EXPECT_EQ(rect(), (ImageRect{1, 1, 639, 479}));
    woi->SetClamped(300, 300, 200, 200);  // no other check, no mirroring
    EXPECT_EQ(rect(), (ImageRect{300, 300, 200, 200}));
    EXPECT_EQ(state.m_rcWoi, (ImageRect{7, 7, 7, 7}));
}

TEST_F(WoiTest, HitCodesWithTheirEdgeBands) {
    ASSERT_EQ(woi->Set(100, 100, 300, 200), 0);
    const int midY = 150;
    struct Row {
        int x, y, code;
    };
    const Row rows[] = {
        {104, 96, WOI_HIT_TOP_LEFT},  // (x1 + 4, y1 - 4)
        {96, 204, WOI_HIT_BOTTOM_LEFT},
        {304, 96, WOI_HIT_TOP_RIGHT},
        {296, 204, WOI_HIT_BOTTOM_RIGHT},
        {96, midY, WOI_HIT_LEFT},
        {95, midY, 0},               // x1 - 5: outside the left band
        {295, midY, WOI_HIT_RIGHT},  // x2 - 5: inside the right band
        {304, midY, WOI_HIT_RIGHT},
        {305, midY, 0},
        {200, 104, WOI_HIT_TOP},
        {200, 196, WOI_HIT_BOTTOM},
        {200, 105, 0},               // inside, off every band
        {203, 153, WOI_HIT_CENTRE},  // centre (200, 150)
        {205, 150, 0},
        {100, 300, 0},  // below, on the left edge's line
        {50, 50, 0},
    };
    for (const Row& row : rows) {
        int id = -1;
        EXPECT_EQ(woi->HitTest(&id, row.x, row.y), row.code) << row.x << "," << row.y;
        EXPECT_EQ(id, row.code ? woi->id() : -1);
    }
}

// A move works on the window as the configuration holds it, whose left and
// top border is 0 (drawn at 1): pushed back inside, it keeps its size in
// m_rcWoi (pushed against the left or top border it used to grow by one).
TEST_F(WoiTest, MovePushesTheDraggedRectangleBackInsideKeepingItsSize) {
    struct Row {
        ImageRect dragged;
        int result;
        ImageRect configured;
    };
    const Row rows[] = {
        {{50, -10, 150, 90}, 0, {50, 0, 150, 100}},       // shifted down, x unchanged
        {{-20, -10, 80, 90}, 0, {0, 0, 100, 100}},        // up-left corner: both
        {{580, -5, 680, 95}, 0, {539, 0, 639, 100}},      // up-right corner
        {{50, 400, 150, 500}, 0, {50, 379, 150, 479}},    // shifted up
        {{-30, 200, 70, 300}, 0, {0, 200, 100, 300}},     // shifted right
        {{600, 200, 700, 300}, 0, {539, 200, 639, 300}},  // shifted left
        {{0, 0, 100, 100}, 0, {0, 0, 100, 100}},          // at the border: taken as it is
        {{100, 100, 200, 200}, 0, {100, 100, 200, 200}},  // inside: taken as it is
        {{-10, -10, 700, 100}, kErrWoiMoveInvalid, {}},   // wider than the picture
        {{100, -5, 120, 40}, kErrWoiMoveInvalid, {}},     // too narrow
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dragged.x1 << "," << row.dragged.y1);
        ASSERT_EQ(woi->Set(200, 200, 300, 300), 0);
        state.m_rcWoi = {7, 7, 7, 7};
        EXPECT_EQ(woi->Move(row.dragged.x1, row.dragged.y1, row.dragged.x2, row.dragged.y2), row.result);
        // Drawn as a configured window is: the left and top border at 1.
        const ImageRect drawn{std::max(row.configured.x1, 1), std::max(row.configured.y1, 1),
                              row.configured.x2, row.configured.y2};
        EXPECT_EQ(rect(), (row.result == 0 ? drawn : ImageRect{200, 200, 300, 300}));
        EXPECT_EQ(state.m_rcWoi, (row.result == 0 ? row.configured : ImageRect{7, 7, 7, 7}));
    }
}

// What a move starts from: each edge as m_rcWoi has it where m_rcWoi shows
// clamped there, else as drawn, the left and top border 0.
TEST_F(WoiTest, HeldIsTheWindowAsTheConfigurationHoldsIt) {
    struct Row {
        ImageRect configured;
        ImageRect drawn;
        ImageRect held;
    };
    const Row rows[] = {
        {{0, 0, 639, 479}, {1, 1, 639, 479}, {0, 0, 639, 479}},
        {{-5, 20, 700, 300}, {1, 20, 639, 300}, {-5, 20, 700, 300}},
        {{1, 1, 100, 100}, {1, 1, 100, 100}, {1, 1, 100, 100}},
        {{100, 100, 200, 200}, {1, 1, 150, 150}, {0, 0, 150, 150}},  // another window drawn: as drawn
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.configured.x1 << "," << row.configured.y1);
        woi->SetClamped(row.drawn.x1, row.drawn.y1, row.drawn.x2, row.drawn.y2);
        state.m_rcWoi = row.configured;
        EXPECT_EQ(woi->Held(), row.held);
    }
}

}  // namespace

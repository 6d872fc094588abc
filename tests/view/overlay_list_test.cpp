// The image view's overlay list: ids, removals, lookups, hit tests, styles.
#include <QPainter>

#include "image_view_fixture.h"
#include "view/bounding_box.h"
#include "view/image_view_codes.h"
#include "view/screen_text.h"
#include "view/woi_overlay.h"

namespace {

using viewtest::ImageViewTest;

// Asks the view for a new overlay of the given kind, expects the call to return 0 and hands back
// the id it wrote (0 if none was written); the optional out pointer receives the overlay itself.
int add(CDirectX& view, int kind, COverlay** out = nullptr) {
    int id = 0;
    EXPECT_EQ(view.AddOverlay(kind, &id, out), 0);
    return id;
}

// Gathers the ids in list order, so the removal checks below see both which overlays stay and that
// they keep their order.
std::vector<int> idsOf(const CDirectX& view) {
    std::vector<int> ids;
    for (const auto& overlay : view.overlays()) ids.push_back(overlay->id());
    return ids;
}

// Ids start at 1 and rise by one for each add, whatever the kind; removing by kind keeps the
// counter going, while clearing a non-empty list starts it again at 1, as the add after
// RemoveAllOverlays shows.
TEST_F(ImageViewTest, OverlayIdsAndRemovals) {
    EXPECT_EQ(add(*view, OVERLAY_WOI), 1);
    // Starting from a non-null pointer proves that the call writes nullptr for an unknown kind
    // rather than leaving the pointer as it was.
    COverlay* none = reinterpret_cast<COverlay*>(1);
    EXPECT_EQ(add(*view, 3, &none), 2);  // an unknown kind makes nothing but uses an id
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(add(*view, OVERLAY_BOUNDING_BOX), 3);
    EXPECT_EQ(add(*view, OVERLAY_SCREEN_TEXT), 4);
    EXPECT_EQ(add(*view, OVERLAY_BOUNDING_BOX), 5);
    EXPECT_EQ(view->CountOverlaysOfKind(OVERLAY_BOUNDING_BOX), 2);

    // Boxes go; the others keep their order and ids; the counter goes on.
    EXPECT_EQ(view->RemoveOverlaysOfKind(OVERLAY_BOUNDING_BOX), 0);
    EXPECT_EQ(idsOf(*view), (std::vector<int>{1, 4}));
    EXPECT_EQ(add(*view, OVERLAY_BOUNDING_BOX), 6);

    // The list held ids 1, 4 and 6 here, so this clear is the one that resets the counter.
    EXPECT_EQ(view->RemoveAllOverlays(), 0);
    EXPECT_TRUE(view->overlays().empty());
    EXPECT_EQ(add(*view, OVERLAY_WOI), 1);

    // On an empty list neither removal touches the counter.
    EXPECT_EQ(view->RemoveAllOverlays(), 0);
    EXPECT_EQ(view->RemoveAllOverlays(), 0);
    // Trace: the clear above emptied the list and set the counter to 1, and the clear on the empty
    // list left it at 1; the add below takes id 1 and moves it to 2, and neither removal lowers it
    // again.
    EXPECT_EQ(view->nextOverlayId(), 1);
    add(*view, OVERLAY_SCREEN_TEXT);
    view->RemoveOverlaysOfKind(OVERLAY_SCREEN_TEXT);
    EXPECT_EQ(view->RemoveOverlaysOfKind(OVERLAY_SCREEN_TEXT), 0);
    EXPECT_EQ(view->nextOverlayId(), 2);
}

// With no overlays the hit test returns -1, sets the id to -1 and the kind to OVERLAY_NOTHING_HIT,
// and leaves the code argument as it was.
TEST_F(ImageViewTest, HitTestTakesTheTopmostOverlayAndReportsNothingHit) {
    int id = 7, kind = 7, code = 7;
    EXPECT_EQ(view->HitTestOverlays(100, 100, &id, &kind, &code), -1);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(kind, OVERLAY_NOTHING_HIT);
    EXPECT_EQ(code, 7);  // untouched

    COverlay* first = nullptr;
    COverlay* second = nullptr;
    add(*view, OVERLAY_WOI, &first);
    add(*view, OVERLAY_BOUNDING_BOX);  // boxes are never hit
    const int secondId = add(*view, OVERLAY_WOI, &second);
    static_cast<CWOI*>(first)->Set(50, 50, 300, 300);
    static_cast<CWOI*>(second)->Set(100, 100, 200, 200);
    second->SetVisible(false);  // visibility plays no part
    // The WOI added last lies on top, so at a point both could claim it wins, even though it is
    // hidden.
    EXPECT_EQ(view->HitTestOverlays(100, 100, &id, &kind, &code), 0);
    EXPECT_EQ(id, secondId);
    EXPECT_EQ(kind, OVERLAY_WOI);
    EXPECT_EQ(code, WOI_HIT_TOP_LEFT);
    // Only the lower one there.
    EXPECT_EQ(view->HitTestOverlays(50, 175, &id, &kind, &code), 0);
    // The point misses the upper WOI's handles, so the test falls through to the one beneath.
    EXPECT_EQ(id, first->id());
    EXPECT_EQ(code, WOI_HIT_LEFT);
    // Inside both but on no handle: nothing.
    EXPECT_EQ(view->HitTestOverlays(120, 130, &id, &kind, &code), -1);
    EXPECT_EQ(kind, OVERLAY_NOTHING_HIT);
}

// A missing id gives kErrOverlayNotFound from FindOverlay, which also nulls its out pointer, but
// kErrOverlayNoSuchId from the show and style calls.
TEST_F(ImageViewTest, CodesOfFindShowAndStyle) {
    int kind = -1;
    COverlay* found = reinterpret_cast<COverlay*>(1);
    EXPECT_EQ(view->FindOverlay(1, &kind, &found), kErrOverlayNotFound);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(view->ShowOverlay(1, false), kErrOverlayNoSuchId);
    EXPECT_EQ(view->SetOverlayStyle(1, 4), kErrOverlayNoSuchId);
    int style = -1;
    EXPECT_EQ(view->GetOverlayStyle(1, &style), kErrOverlayNoSuchId);

    const int box = add(*view, OVERLAY_BOUNDING_BOX);
    EXPECT_EQ(view->FindOverlay(box, &kind, &found), 0);
    EXPECT_EQ(kind, OVERLAY_BOUNDING_BOX);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(view->FindOverlay(box + 1, &kind, &found), kErrOverlayNotFound);
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(view->ShowOverlay(box, false), 0);
    view->FindOverlay(box, &kind, &found);
    EXPECT_FALSE(found->visible());
    // Showing all overlays also brings back the one hidden singly above.
    EXPECT_EQ(view->ShowAllOverlays(true), 0);
    EXPECT_TRUE(found->visible());

    EXPECT_EQ(view->SetOverlayStyle(box, 5), 0);
    EXPECT_EQ(view->GetOverlayStyle(box, &style), 0);
    EXPECT_EQ(style, 5);
    EXPECT_EQ(view->SetOverlayStyle(box, 8), 0);  // no such style: nothing changes
    EXPECT_EQ(view->GetOverlayStyle(box, &style), 0);
    EXPECT_EQ(style, 5);
}

// The rows run in order on the same box, and the expected text colour depends on that order: a
// style that keeps the text colour inherits it from the previous row.
TEST_F(ImageViewTest, StylesTakePenAndTextColourFromTheDisplayColours) {
    struct Row {
        int style;
        int width;
        std::uint32_t pen;
        std::uint32_t text;  // after a style that keeps the text colour, the previous one
    };
    const GraphicsColours& c = state.colours;
    // E.g. style 6 after style 5 gives a width-1 pen of colour 0 but keeps failColour as the text
    // colour; style 7 after style 3 keeps regionColour the same way.
    const Row rows[] = {
        {4, 2, c.passColour, c.passColour},
        {0, 2, 0, 0},
        {5, 2, c.failColour, c.failColour},
        {6, 1, 0, c.failColour},
        {3, 2, c.regionColour, c.regionColour},
        {7, 1, 0, c.regionColour},
        {1, 2, 0, 0},
        {2, 2, 0, 0},
    };
    COverlay* box = nullptr;
    add(*view, OVERLAY_BOUNDING_BOX, &box);
    EXPECT_FALSE(box->hasPen());  // a box gets its pen from its creator
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        box->SetStyle(row.style);
        EXPECT_EQ(box->pen().width(), row.width);
        EXPECT_EQ(box->pen().color(), FromColorRef(row.pen));
        EXPECT_EQ(box->textColour(), row.text);
    }
    COverlay* woi = nullptr;
    add(*view, OVERLAY_WOI, &woi);
    EXPECT_EQ(woi->style(), 3);  // forced, and applied at once
    EXPECT_EQ(woi->pen().color(), FromColorRef(c.regionColour));
}

// With a null painter every kind returns its no-painter code, but a hidden overlay returns 0
// before the painter is needed.
TEST_F(ImageViewTest, DrawWithoutPainterOrWhileInvisible) {
    COverlay* woi = nullptr;
    COverlay* box = nullptr;
    COverlay* text = nullptr;
    add(*view, OVERLAY_WOI, &woi);
    add(*view, OVERLAY_BOUNDING_BOX, &box);
    add(*view, OVERLAY_SCREEN_TEXT, &text);
    EXPECT_EQ(woi->Draw(nullptr), kErrOverlayNoPainter);
    EXPECT_EQ(box->Draw(nullptr), kErrOverlayNoPainter);
    EXPECT_EQ(text->Draw(nullptr), kErrScreenTextNoPainter);
    for (COverlay* o : {woi, box, text}) {
        o->SetVisible(false);
        EXPECT_EQ(o->Draw(nullptr), 0);
    }
}

// The position bounds are inclusive, 0 to 640 across and 0 to 480 down; a rejected position leaves
// the previous one in place.
TEST_F(ImageViewTest, ScreenTextPositionMustLieInsideThePicture) {
    COverlay* overlay = nullptr;
    add(*view, OVERLAY_SCREEN_TEXT, &overlay);
    auto* text = static_cast<CScreenText*>(overlay);
    EXPECT_TRUE(text->transparent());
    EXPECT_EQ(text->textColour(), 0xFF0000u);
    EXPECT_EQ(text->SetPosition(640, 480), 0);
    struct Bad {
        int x, y;
    };
    for (Bad bad : {Bad{641, 0}, Bad{0, 481}, Bad{-1, 10}, Bad{10, -1}}) {
        EXPECT_EQ(text->SetPosition(bad.x, bad.y), kErrScreenTextPosition);
        EXPECT_EQ(text->position(), QPoint(640, 480));
    }
}

TEST_F(ImageViewTest, BoxLabelAnchorAndLength) {
    COverlay* overlay = nullptr;
    add(*view, OVERLAY_BOUNDING_BOX, &overlay);
    auto* box = static_cast<CBoundingBox*>(overlay);
    // The lowest corner, the first of equal ones: P1.
    box->SetCorners(100, 100, 150, 200, 250, 200, 300, 150, 0);
    EXPECT_EQ(box->LabelAnchor(), QPoint(150, 200));

    // Held 15 above the search window's bottom, and then moved 15 right.
    std::optional<ResultSearchWindow> window = ResultSearchWindow{0, 400, 0, 210};
    // The lookup yields the window only for record index 0, the last argument of SetCorners, so
    // after the change to index 3 below no window is found.
    view->setResultWindowLookup([&](int index) { return index == 0 ? window : std::nullopt; });
    // Trace: the anchor's y of 200 lies within 15 of the bottom at 210, so it becomes 210 - 15 =
    // 195, and its x becomes 150 + 15 = 165 because that stays inside the right edge of 400.
    EXPECT_EQ(box->LabelAnchor(), QPoint(165, 195));
    window->right = 160;  // no room on the right: stays
    EXPECT_EQ(box->LabelAnchor(), QPoint(150, 195));
    window->bottom = 300;  // well inside: untouched
    EXPECT_EQ(box->LabelAnchor(), QPoint(150, 200));
    box->SetCorners(100, 100, 150, 200, 250, 200, 300, 150, 3);  // no record 3
    EXPECT_EQ(box->LabelAnchor(), QPoint(150, 200));

    // Labels of up to 32 characters are accepted; a longer one is rejected and the stored label
    // stays unchanged.
    EXPECT_EQ(box->SetLabel(QString(32, 'x')), 0);
    EXPECT_EQ(box->SetLabel(QString(33, 'y')), kErrBoxLabelTooLong);
    EXPECT_EQ(box->label(), QString(32, 'x'));
}

TEST_F(ImageViewTest, BoxRegionFillsItsPolygonWithWindingRule) {
    COverlay* overlay = nullptr;
    add(*view, OVERLAY_BOUNDING_BOX, &overlay);
    auto* box = static_cast<CBoundingBox*>(overlay);
    // A bow-tie: both lobes belong to the region, the gap between them not.
    box->SetCorners(100, 100, 200, 200, 200, 100, 100, 200, 0);
    // CreateRegion stores the box's polygon in the view's code region table at the given slot.
    box->CreateRegion(7);
    box->CreateRegion(100);  // outside the table: ignored
    const QPainterPath& region = view->codeRegions()[7];
    EXPECT_EQ(region.fillRule(), Qt::WindingFill);
    // The corners cross, so the left and right triangles are filled, while the top and bottom
    // triangles, such as the one around (150, 120), lie outside.
    EXPECT_TRUE(region.contains(QPointF(120, 150)));
    EXPECT_TRUE(region.contains(QPointF(180, 150)));
    EXPECT_FALSE(region.contains(QPointF(150, 120)));
    EXPECT_FALSE(region.contains(QPointF(300, 300)));
    // After clearing, the slot holds an empty path again.
    view->ClearCodeRegions();
    EXPECT_TRUE(view->codeRegions()[7].isEmpty());
}

}  // namespace

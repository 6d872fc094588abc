/*
 * Keeps the window-of-interest rectangle in drawn picture coordinates (1..639 by 1..479),
 * hit-tests its handles and paints its frame, centre square and label. The setters differ in
 * whether they validate and in what they write to m_rcWoi. Set mirrors the rectangle as given.
 * Resize and Move write it as the configuration holds it, where a left or top edge drawn at 1
 * means 0. SetClamped and SetShown write nothing.
 */
#include "woi_overlay.h"

#include <QPainter>
#include <algorithm>

#include "core/main_dialog_state.h"
#include "image_view_codes.h"
#include "zoom.h"

namespace {
// Both bounds are strict, so this is true within 4 pixels either side: for a value of 100,
// coordinates 96..104.
bool near(int value, int coordinate) {
    return value - CWOI::kHitTolerance < coordinate && coordinate < value + CWOI::kHitTolerance;
}
}  // namespace

CWOI::CWOI(const OverlayEnv& env, int id)
    : COverlay(env, id, OVERLAY_WOI, 1), m_font(env.labelFont(kLabelPixelHeight)) {}

int CWOI::HitTest(int* outId, int x, int y) const {
    const int cx = m_x1 + (m_x2 - m_x1) / 2;
    const int cy = m_y1 + (m_y2 - m_y1) / 2;
    const bool withinY = m_y1 <= y && y <= m_y2;
    const bool withinX = m_x1 <= x && x <= m_x2;
    int code = 0;
    // Corners are tried before edges, so a corner handle wins where two edges meet; the centre is
    // tried only when no border matched.
    if (near(m_x1, x) && near(m_y1, y))
        code = WOI_HIT_TOP_LEFT;
    else if (near(m_x1, x) && near(m_y2, y))
        code = WOI_HIT_BOTTOM_LEFT;
    else if (near(m_x2, x) && near(m_y1, y))
        code = WOI_HIT_TOP_RIGHT;
    else if (near(m_x2, x) && near(m_y2, y))
        code = WOI_HIT_BOTTOM_RIGHT;
    else if (near(m_x1, x) && withinY)
        code = WOI_HIT_LEFT;
    else if (m_x2 - kHitTolerance <= x && x < m_x2 + kHitTolerance && withinY)
        code = WOI_HIT_RIGHT;
    else if (near(m_y1, y) && withinX)
        code = WOI_HIT_TOP;
    else if (near(m_y2, y) && withinX)
        code = WOI_HIT_BOTTOM;
    else if (near(cx, x) && near(cy, y))
        code = WOI_HIT_CENTRE;
    // A miss returns 0 and leaves *outId untouched.
    if (code != 0 && outId) *outId = m_nId;
    return code;
}

int CWOI::Draw(QPainter* painter) {
    if (!m_bVisible) return 0;
    if (!painter || !painter->isActive()) return kErrOverlayNoPainter;
    painter->save();
    if (m_bLabelShown) {
        // The text is fetched again on every draw. An empty text ends the draw with the painter
        // restored and neither the frame nor the centre square drawn.
        m_strLabel = env_.textOf(kLabelId);
        if (m_strLabel.isEmpty()) {
            painter->restore();
            return kErrOverlayLabel;
        }
        // Below the window while zoomed, else inside its bottom edge.
        const bool zoomed = env_.zoom && env_.zoom->step() != 0;
        // With m_x1 at 100 and m_y2 at 300, the label starts at (105, 305) when zoomed and at
        // (105, 275) otherwise.
        const QPoint at(m_x1 + 5, zoomed ? m_y2 + 5 : m_y2 - 25);
        painter->setFont(m_font);
        painter->setPen(FromColorRef(m_crText));
        painter->setBackgroundMode(Qt::TransparentMode);
        DrawLabel(*painter, at, m_strLabel);
    }
    const MainDialogState* state = env_.state;
    // The centre square is drawn only in the image-quality or code-definition view.
    if (state && (state->m_bImageQualityView || state->m_bCodeDefinitionView)) {
        const int cx = m_x1 + (m_x2 - m_x1) / 2;
        const int cy = m_y1 + (m_y2 - m_y1) / 2;
        const QPoint square[] = {{cx - kCentreHalf, cy - kCentreHalf},
                                 {cx + kCentreHalf, cy - kCentreHalf},
                                 {cx + kCentreHalf, cy + kCentreHalf},
                                 {cx - kCentreHalf, cy + kCentreHalf}};
        DrawLine(*painter, m_pen, square, 4, true);
    }
    const QPoint frame[] = {{m_x1, m_y1}, {m_x2, m_y1}, {m_x2, m_y2}, {m_x1, m_y2}, {m_x1, m_y1}};
    DrawLine(*painter, m_pen, frame, 5, false);
    painter->restore();
    return 1;
}

bool CWOI::IsValid(int x1, int y1, int x2, int y2) const {
    // For example, (1, 1, 31, 31) passes, while (1, 1, 30, 31) fails because its width of 29 is
    // below the minimum of 30.
    return x1 >= 1 && y1 >= 1 && x2 <= 639 && y2 <= 479 && x2 - x1 >= m_nMinWidth && y2 - y1 >= m_nMinHeight;
}

void CWOI::SetClamped(int x1, int y1, int x2, int y2) {
    // Clamps into the picture but skips the size check and leaves m_rcWoi alone, so it can place a
    // rectangle that Set would refuse.
    Store(std::max(x1, 1), std::max(y1, 1), std::min(x2, 639), std::min(y2, 479), false);
}

int CWOI::Set(int x1, int y1, int x2, int y2) {
    if (!IsValid(x1, y1, x2, y2)) return kErrWoiInvalid;
    Store(x1, y1, x2, y2, true);
    return 0;
}

int CWOI::Resize(int x1, int y1, int x2, int y2) {
    // An edge dragged out past the picture's border stops at it.
    x1 = std::max(x1, 1);
    y1 = std::max(y1, 1);
    x2 = std::min(x2, 639);
    y2 = std::min(y2, 479);
    // The check comes after clamping, so a drag that squeezes the window below 30 pixels is
    // refused with nothing stored.
    if (!IsValid(x1, y1, x2, y2)) return kErrWoiInvalid;
    StoreDragged(x1, y1, x2, y2);
    return 0;
}

int CWOI::SetShown(int x1, int y1, int x2, int y2) {
    if (!IsValid(x1, y1, x2, y2)) return kErrWoiInvalid;
    Store(x1, y1, x2, y2, false);
    return 0;
}

int CWOI::Move(int x1, int y1, int x2, int y2, int startWidth) {
    // The configuration's border: left and top 0, right and bottom 639 and 479.
    const int w = startWidth >= 0 ? startWidth : x2 - x1;
    const auto keepInsideHorizontally = [&] {
        if (x1 < 0) {
            x1 = 0;
            x2 = w;
        }
        if (x2 > 639) {
            x2 = 639;
            x1 = 639 - w;
        }
    };
    // For example, y1 -10 and y2 90 become 0..100. A rectangle past both the top and the bottom
    // border matches neither vertical case and fails the check below.
    if (y1 < 0 && y2 < 479) {
        y2 -= y1;
        y1 = 0;
        keepInsideHorizontally();
    } else if (y2 > 479 && y1 >= 1) {
        y1 -= y2 - 479;
        y2 = 479;
        keepInsideHorizontally();
    } else if (x1 < 0 && x2 < 639) {
        x2 -= x1;
        x1 = 0;
    } else if (x2 > 639 && x1 >= 1) {
        x1 -= x2 - 639;
        x2 = 639;
    }
    if (x1 < 0 || y1 < 0 || x2 > 639 || y2 > 479 || x2 - x1 < m_nMinWidth || y2 - y1 < m_nMinHeight)
        return kErrWoiMoveInvalid;
    // Drawn as a configured window is, its left and top border inside the picture.
    Store(std::max(x1, 1), std::max(y1, 1), x2, y2, false);
    if (env_.state) env_.state->m_rcWoi = ImageRect{x1, y1, x2, y2};
    return 0;
}

ImageRect CWOI::Held() const {
    // A drawn left or top edge of 1 first reads as the border, 0. Then, for example, an m_rcWoi.x1
    // of -5 clamps to the drawn 1 and so replaces it.
    ImageRect held{m_x1 == 1 ? 0 : m_x1, m_y1 == 1 ? 0 : m_y1, m_x2, m_y2};
    if (const MainDialogState* state = env_.state) {
        // The configured edge shows clamped into the picture.
        const ImageRect& configured = state->m_rcWoi;
        if (std::max(configured.x1, 1) == m_x1) held.x1 = configured.x1;
        if (std::max(configured.y1, 1) == m_y1) held.y1 = configured.y1;
        if (std::min(configured.x2, 639) == m_x2) held.x2 = configured.x2;
        if (std::min(configured.y2, 479) == m_y2) held.y2 = configured.y2;
    }
    return held;
}

void CWOI::StoreDragged(int x1, int y1, int x2, int y2) {
    // An edge the step left where it is drawn stays as held; a moved one is
    // taken as drawn, at the left or top border (drawn at 1) the border, 0.
    const ImageRect before = Held();
    const ImageRect kept{x1 == m_x1 ? before.x1 : (x1 == 1 ? 0 : x1),
                         y1 == m_y1 ? before.y1 : (y1 == 1 ? 0 : y1), x2 == m_x2 ? before.x2 : x2,
                         y2 == m_y2 ? before.y2 : y2};
    Store(x1, y1, x2, y2, false);
    if (env_.state) env_.state->m_rcWoi = kept;
}

void CWOI::Store(int x1, int y1, int x2, int y2, bool mirror) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    // Only Set passes mirror as true; Move and StoreDragged write m_rcWoi themselves.
    if (mirror && env_.state) env_.state->m_rcWoi = ImageRect{x1, y1, x2, y2};
}

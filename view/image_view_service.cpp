/*
 * Backs the window's image view service with a CDirectX and its LiveImageFeed. Attach builds both
 * from the window's state. view() builds them on demand on a private state when nothing was
 * attached, and Attach drops that state again. Window-of-interest queries and drags look up an
 * overlay of kind 0 by id and treat it as a CWOI. Region lookups walk the code regions in table
 * order.
 */
#include "image_view_service.h"

#include "core/main_dialog_state.h"
#include "woi_overlay.h"
#include "woi_rebuild.h"

static_assert(ImageViewService::kPlaceholderBitmapId == CDirectX::kPlaceholderBitmapId);

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

void ImageView::Attach(MainDialogState& state, std::function<QString(int)> text,
                       std::function<QImage(int)> bitmap) {
    // The feed holds a reference to the view, so it goes before the view it points at is replaced.
    feed_.reset();
    view_ = std::make_unique<CDirectX>(state, state.colours, std::move(text));
    if (bitmap) view_->setBitmapLoader(std::move(bitmap));
    feed_ = std::make_unique<LiveImageFeed>(*view_);
    // Released only after the old view is gone, since that view may still refer to this state
    // while it is destroyed.
    ownState_.reset();
}

CDirectX& ImageView::view() {
    if (!view_) {
        // Not attached (a test of the service alone): a state of its own.
        ownState_ = std::make_unique<MainDialogState>();
        view_ = std::make_unique<CDirectX>(*ownState_, ownState_->colours, nullptr);
        feed_ = std::make_unique<LiveImageFeed>(*view_);
    }
    return *view_;
}

QWidget* ImageView::widget() {
    return view().pictureControl();
}

int ImageView::CountOverlaysOfKind(int kind) const {
    return view_ ? view_->CountOverlaysOfKind(kind) : 0;
}

// Any thread: the feed exists from the view's making on, which happens on the
// GUI thread before the window starts anything that offers frames.
void ImageView::OfferLiveFrame(LiveFrame frame) {
    if (feed_) feed_->offer(std::move(frame));
}

void ImageView::ShowScrollBars(bool shown) {
    if (view_) view_->pictureControl()->showScrollBars(shown);
}

QRect ImageView::WoiRect(int id) const {
    int kind = -1;
    COverlay* overlay = nullptr;
    // Yields an empty rectangle when there is no view, the id is unknown or the overlay is not a
    // window of interest.
    if (!view_ || view_->FindOverlay(id, &kind, &overlay) != 0 || kind != 0) return {};
    const auto* woi = static_cast<const CWOI*>(overlay);
    // The two-point QRect keeps right and bottom inclusive: x1 10 and x2 109 give a width of 100.
    return QRect(QPoint(woi->x1(), woi->y1()), QPoint(woi->x2(), woi->y2()));
}

QRect ImageView::WoiDragStart(int id, int hitCode) const {
    // Only a centre drag starts from the Held rectangle; edge and corner drags start from the
    // current corners.
    if (hitCode != WOI_HIT_CENTRE) return WoiRect(id);
    int kind = -1;
    COverlay* overlay = nullptr;
    if (!view_ || view_->FindOverlay(id, &kind, &overlay) != 0 || kind != 0) return {};
    const ImageRect held = static_cast<const CWOI*>(overlay)->Held();
    return QRect(QPoint(held.x1, held.y1), QPoint(held.x2, held.y2));
}

int ImageView::DragWoi(int id, int hitCode, QRect start, QPoint delta) {
    int kind = -1;
    COverlay* overlay = nullptr;
    if (!view_ || view_->FindOverlay(id, &kind, &overlay) != 0 || kind != 0) return -1;
    auto* woi = static_cast<CWOI*>(overlay);
    // QRect's right() and bottom() are inclusive, so these are the same corners WoiRect built the
    // rectangle from.
    int x1 = start.left(), y1 = start.top(), x2 = start.right(), y2 = start.bottom();
    const int dx = delta.x(), dy = delta.y();
    int result = 0;
    if (hitCode == WOI_HIT_CENTRE) {
        result = woi->Move(x1 + dx, y1 + dy, x2 + dx, y2 + dy, x2 - x1);
    } else {
        // A corner code appears in two of these tests, so it moves two sides. For example, a
        // top-left drag from (10,20)-(109,99) by (5,-3) resizes to (15,17)-(109,99).
        if (hitCode == WOI_HIT_LEFT || hitCode == WOI_HIT_TOP_LEFT || hitCode == WOI_HIT_BOTTOM_LEFT)
            x1 += dx;
        if (hitCode == WOI_HIT_RIGHT || hitCode == WOI_HIT_TOP_RIGHT || hitCode == WOI_HIT_BOTTOM_RIGHT)
            x2 += dx;
        if (hitCode == WOI_HIT_TOP || hitCode == WOI_HIT_TOP_LEFT || hitCode == WOI_HIT_TOP_RIGHT) y1 += dy;
        if (hitCode == WOI_HIT_BOTTOM || hitCode == WOI_HIT_BOTTOM_LEFT || hitCode == WOI_HIT_BOTTOM_RIGHT)
            y2 += dy;
        result = woi->Resize(x1, y1, x2, y2);
    }
    // The view is rendered whatever Move or Resize returned, and their result is passed back
    // unchanged.
    view_->Render();
    return result;
}

int ImageView::ResultRegionAt(QPoint imagePoint) const {
    if (!view_) return -1;
    const CodeRegionTable& regions = const_cast<CDirectX&>(*view_).codeRegions();
    // The first non-empty region containing the point wins and its table index is returned; -1
    // means no region holds the point.
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!regions[i].isEmpty() && regions[i].contains(QPointF(imagePoint))) return int(i);
    return -1;
}

int ImageView::ShowWoiOverlay(const ImageRect& configured, bool labelShown) {
    // Returns 0 without a view rather than building one.
    if (!view_) return 0;
    return RebuildWoiOverlay(*view_, configured, labelShown, WoiShown::Configured);
}

/*
 * Keeps the current picture, a shown picture, frame or the placeholder bitmap, with its overlays,
 * and renders the part chosen by the source rectangle three ways: the whole fixed-size surface, a
 * screen-sized image cached by version, area and source, or straight into the paint device's
 * pixels when PaintInPlace can. Render and RenderNow only mark the surface stale and bump
 * version_, so each path redraws lazily on its next use. Overlays are owned here, drawn in the
 * order added, found by id and hit-tested last-added first.
 */
#include "direct_x.h"

#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <filesystem>

#include "bounding_box.h"
#include "core/main_dialog_state.h"
#include "image_view_codes.h"
#include "picture_control.h"
#include "platform/lib_dir.h"
#include "screen_text.h"
#include "source_rect.h"
#include "woi_overlay.h"

namespace {

// Rows a blend keeps on the calling thread (Qt hands it to its pool from
// about 96 rows on).
constexpr int kBandRows = 64;

QImage loadLindaroBitmap(int id) {
    static const int anchor = 0;
    const std::filesystem::path file = vt::libDirFor(&anchor) / "Lindaro" / (std::to_string(id) + ".png");
    return QImage(QString::fromStdString(file.string()));
}

}  // namespace

// env_ gives every overlay pointers into this object and into the caller's state and colours, so
// those must outlive the overlays.
CDirectX::CDirectX(MainDialogState& state, const GraphicsColours& colours, TextLookup texts, QWidget* parent)
    : state_(state), zoom_(state, *this), loadBitmap_(loadLindaroBitmap) {
    env_.state = &state;
    env_.colours = &colours;
    env_.zoom = &zoom_;
    env_.text = std::move(texts);
    env_.codeRegions = &m_hCodeRegions;
    env_.labels = &labels_;
    env_.strokes = &strokes_;
    control_ = new PictureControl(*this, parent);
}

CDirectX::~CDirectX() {
    // The overlays go first, while what env_ points to is still whole; a control with a parent is
    // only detached and left for that parent to delete.
    overlays_.clear();
    if (!control_) return;
    if (control_->parent())
        control_->detach();
    else
        delete control_.data();
}

int CDirectX::InitDirectDraw() {
    if (surface_.isNull()) {
        surface_ = QImage(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
        if (surface_.isNull()) return kErrNoSurface;
        // Drawn (black without a picture) when first asked for: the window
        // paints straight into its own pixels, and 1.2 MB written here would
        // hold back the first paint.
        surfaceStale_ = true;
    }
    m_bPlaceholder = true;
    return 0;
}

int CDirectX::Render() {
    if (surface_.isNull()) return 0;
    // Marking the surface stale and bumping version_ makes surface(), screen() and PaintInPlace
    // each redraw on next use; Render only schedules a repaint, while RenderNow asks the control
    // to present at once.
    surfaceStale_ = true;
    ++version_;
    BlitToScreen();
    return 0;
}

void CDirectX::RenderNow() {
    if (surface_.isNull()) return;
    surfaceStale_ = true;
    ++version_;
    if (control_) control_->presentNow();
}

QImage CDirectX::surface() const {
    // When Draw fails the surface stays stale, so the next call tries again.
    if (surfaceStale_ && Draw(surface_, QRect(0, 0, kSurfaceWidth, kSurfaceHeight), surfaceScaler_))
        surfaceStale_ = false;
    return surface_;
}

const QImage& CDirectX::screen(QSize area) const {
    // A new area starts black with an empty record, so it is always drawn; a second call with the
    // same version, area and source returns the image untouched.
    if (screen_.size() != area) {
        screen_ = QImage(area, QImage::Format_RGB32);
        screen_.fill(Qt::black);
        screenShown_ = {};
    }
    if (!screenShown_.matches(version_, area, sourceRect_) && Draw(screen_, sourceRect_, screenScaler_))
        screenShown_ = {version_, area, sourceRect_};
    return screen_;
}

QRectF CDirectX::pictureSource(const QRect& source) const {
    // Every picture fills the surface (a live frame is a quarter of it), so
    // the source rectangle scales to the picture's own size.
    const qreal sx = qreal(picture_.width()) / kSurfaceWidth;
    const qreal sy = qreal(picture_.height()) / kSurfaceHeight;
    // Example: a picture half the surface's width and height gives 0.5 for both, so the source
    // (100, 40, 200, 100) reads (50, 20, 100, 50) of the picture.
    return {source.x() * sx, source.y() * sy, source.width() * sx, source.height() * sy};
}

bool CDirectX::Draw(QImage& target, const QRect& source, PictureScaler& scaler) const {
    // False leaves the target as it was (empty source, or a painter that cannot start); renders_
    // counts only frames drawn, and drawScaled serves only when the scaler declines.
    if (source.isEmpty()) return false;
    const QRectF from = pictureSource(source);
    // Before the painter: writing the pixels may detach a target shared with a stored copy.
    const bool scaled = !picture_.isNull() && scaler.draw(target, picture_, from);
    QPainter painter(&target);
    if (!painter.isActive()) return false;  // skip the frame, keep the last one
    ++renders_;
    const QRectF to(target.rect());
    if (picture_.isNull())
        painter.fillRect(target.rect(), Qt::black);
    else if (!scaled)
        drawScaled(painter, to, from);
    drawOverlays(painter, to.size(), source);
    return true;
}

void CDirectX::drawOverlays(QPainter& painter, QSizeF to, const QRect& source) const {
    // Overlays use surface coordinates. Example: source (100, 50, 320, 240) into a 640×480 target
    // scales by 2 and shifts, so surface point (100, 50) lands on (0, 0); at equal sizes only the
    // shift is needed.
    if (source.size() != to) {
        painter.scale(to.width() / source.width(), to.height() / source.height());
        painter.translate(-source.x(), -source.y());
    } else if (source.topLeft() != QPoint(0, 0)) {
        painter.translate(-source.x(), -source.y());
    }
    for (const auto& overlay : overlays_)
        if (overlay && overlay->visible()) overlay->Draw(&painter);
}

bool CDirectX::PaintInPlace(QPainter& painter, const QRect& area, const QRegion& region) const {
    // Every false return comes before anything is painted; only a null or 8-bit grey picture, a
    // 32-bit image device, a whole-pixel translation at pixel ratio 1 and an area wholly inside
    // the image pass.
    if (sourceRect_.isEmpty() || area.isEmpty()) return false;
    if (!picture_.isNull() && picture_.format() != QImage::Format_Grayscale8) return false;
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return false;
    const auto* image = static_cast<const QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxTranslate || image->devicePixelRatio() != 1.0) return false;
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    // Example: a dx of 10.5 rounds to 11, differs, and is refused.
    if (QPointF(offset) != QPointF(toDevice.dx(), toDevice.dy())) return false;
    const QRect inDevice = area.translated(offset);
    if (!image->rect().contains(inDevice)) return false;

    // renders_ counts a new version, size or source once, not each region painted.
    if (!paintedShown_.matches(version_, area.size(), sourceRect_)) {
        ++renders_;
        paintedShown_ = {version_, area.size(), sourceRect_};
    }
    if (picture_.isNull()) {
        painter.fillRect(area, Qt::black);
    } else {
        // The painter's engine already writes into these pixels (its begin
        // detached them), so they are written where it paints, unshared.
        auto* bits = const_cast<uchar*>(image->constBits());
        const qsizetype stride = image->bytesPerLine();
        // The area's top-left pixel at four bytes a pixel; example: left 10, top 5 and stride 4000
        // give bits plus 20040.
        uchar* origin = bits + inDevice.top() * stride + inDevice.left() * qsizetype(sizeof(std::uint32_t));
        const QRectF from = pictureSource(sourceRect_);
        // Only the parts of the dirty region inside the area are drawn, each given relative to the
        // area's corner.
        for (const QRect& part : region& area)
            screenScaler_.drawPart(origin, stride, area.size(), part.translated(-area.topLeft()), picture_,
                                   from);
    }
    // The overlays as on a fresh image's painter: the widget's pen and font are not theirs.
    painter.save();
    painter.setPen(QPen());
    painter.setBrush(QBrush());
    painter.setFont(QFont());
    painter.setBackground(Qt::white);
    // Shifting to the area's corner makes drawOverlays map the source onto the area as it would
    // onto a fresh image.
    painter.translate(area.topLeft());
    drawOverlays(painter, QSizeF(area.size()), sourceRect_);
    painter.restore();
    return true;
}

// Pictures the scaler does not take (a placeholder of another format).
void CDirectX::drawScaled(QPainter& painter, const QRectF& to, const QRectF& from) const {
    // Qt spreads a blend of many rows over its worker threads, which costs
    // more CPU than it saves at this size (half the live image's CPU went
    // there); bands of fewer rows stay on this thread. Clipped bands of one
    // transform sample the picture as one draw does.
    for (int top = 0; top < int(to.height()); top += kBandRows) {
        // Each pass clips to one band but draws the whole target from the same source. Example: a
        // target 480 rows high takes eight passes, the image's edge cutting the last to rows 448
        // to 479.
        painter.setClipRect(QRect(0, top, int(to.width()), kBandRows));
        painter.drawImage(to, picture_, from);
    }
    // Clipping is cleared so the overlays drawn next are not held to the last band.
    painter.setClipping(false);
}

void CDirectX::BlitToScreen() {
    if (control_) control_->update();
}

void CDirectX::UpdateSourceRect(bool centreOnZoomPoint) {
    const int w = zoom_.visibleWidth();
    const int h = zoom_.visibleHeight();
    int left = 0;
    int top = 0;
    if (centreOnZoomPoint) {
        // Centring on the zoom point yields both offset and scroll position, written to the state
        // and the control's scroll bars; otherwise the offset follows the stored scroll positions.
        const auto x = source_rect::centred(state_.m_ptZoomCentre.x, w, kSurfaceWidth);
        const auto y = source_rect::centred(state_.m_ptZoomCentre.y, h, kSurfaceHeight);
        left = x.offset;
        top = y.offset;
        state_.m_nPictureScrollX = x.scroll;
        state_.m_nPictureScrollY = y.scroll;
        if (control_) control_->setScrollPositions(x.scroll, y.scroll);
    } else {
        left = source_rect::offsetOfScroll(state_.m_nPictureScrollX, w, kSurfaceWidth);
        top = source_rect::offsetOfScroll(state_.m_nPictureScrollY, h, kSurfaceHeight);
    }
    sourceRect_ = QRect(left, top, w, h);
    BlitToScreen();
}

int CDirectX::ShowPicture(QImage picture) {
    // A null picture is refused with -1 and the previous one stays; ShowPicture schedules its
    // repaint, ShowFrame presents at once.
    if (picture.isNull()) return -1;
    takePicture(std::move(picture));
    Render();
    return 0;
}

int CDirectX::ShowFrame(QImage frame) {
    if (frame.isNull()) return -1;
    takePicture(std::move(frame));
    RenderNow();
    return 0;
}

void CDirectX::takePicture(QImage picture) {
    picture_ = std::move(picture);
    m_nPictureWidth = picture_.width();
    m_nPictureHeight = picture_.height();
    m_bPlaceholder = false;
}

int CDirectX::ShowDefaultImage() {
    // The zoom resets even when there is no surface and the call fails.
    zoom_.Reset();
    if (surface_.isNull()) return kErrNoDrawingContext;
    // A missing bitmap leaves a black picture rather than the last sensor picture.
    picture_ = loadBitmap_ ? loadBitmap_(kPlaceholderBitmapId) : QImage();
    m_nPictureWidth = picture_.width();
    m_nPictureHeight = picture_.height();
    // No code lies in the placeholder: the pointer finds none there.
    ClearCodeRegions();
    Render();
    m_bPlaceholder = true;
    return 0;
}

int CDirectX::AddOverlay(int kind, int* outId, COverlay** outOverlay) {
    // Ids rise from m_nNextId; an unknown kind uses one up, returns 0 and yields a null overlay.
    // New overlays go last, so they draw over older ones.
    const int id = m_nNextId++;
    if (outId) *outId = id;
    std::unique_ptr<COverlay> overlay;
    switch (kind) {
        case OVERLAY_WOI:
            overlay = std::make_unique<CWOI>(env_, id);
            break;
        case OVERLAY_BOUNDING_BOX:
            overlay = std::make_unique<CBoundingBox>(env_, id);
            break;
        case OVERLAY_SCREEN_TEXT:
            overlay = std::make_unique<CScreenText>(env_, id);
            break;
        default:
            break;  // nothing made; the id is used up all the same
    }
    if (outOverlay) *outOverlay = overlay.get();
    if (overlay) overlays_.push_back(std::move(overlay));
    return 0;
}

int CDirectX::HitTestOverlays(int x, int y, int* outId, int* outKind, int* outCode) const {
    // Searching from the last added finds the topmost overlay first; the id HitTest fills is
    // unused, the overlay's own id is reported, and on a miss outCode is left alone.
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
        if (!*it) continue;
        int id = -1;
        if (const int code = (*it)->HitTest(&id, x, y); code != 0) {
            if (outId) *outId = (*it)->id();
            if (outKind) *outKind = (*it)->kind();
            if (outCode) *outCode = code;
            return 0;
        }
    }
    if (outKind) *outKind = OVERLAY_NOTHING_HIT;
    if (outId) *outId = -1;
    return -1;
}

int CDirectX::FindOverlay(int id, int* outKind, COverlay** outOverlay) const {
    if (outOverlay) *outOverlay = nullptr;
    if (overlays_.empty()) return kErrOverlayNotFound;
    for (const auto& overlay : overlays_) {
        // A null entry ends the search with its own error, even when a later entry holds the id.
        if (!overlay) return kErrOverlayEmptyEntry;
        if (overlay->id() == id) {
            if (outKind) *outKind = overlay->kind();
            if (outOverlay) *outOverlay = overlay.get();
            return 0;
        }
    }
    return kErrOverlayNotFound;
}

int CDirectX::CountOverlaysOfKind(int kind) const {
    return static_cast<int>(std::count_if(overlays_.begin(), overlays_.end(),
                                          [kind](const auto& o) { return o && o->kind() == kind; }));
}

int CDirectX::ShowAllOverlays(bool visible) {
    for (const auto& overlay : overlays_)
        if (overlay) overlay->SetVisible(visible);
    return 0;
}

int CDirectX::ShowOverlay(int id, bool visible) {
    COverlay* overlay = nullptr;
    // Any failure to find, a null entry included, is reported as no such id.
    if (FindOverlay(id, nullptr, &overlay) != 0) return kErrOverlayNoSuchId;
    return overlay->SetVisible(visible);
}

int CDirectX::SetOverlayStyle(int id, int style) {
    COverlay* overlay = nullptr;
    if (FindOverlay(id, nullptr, &overlay) != 0) return kErrOverlayNoSuchId;
    return overlay->SetStyle(style);
}

int CDirectX::GetOverlayStyle(int id, int* outStyle) const {
    COverlay* overlay = nullptr;
    if (FindOverlay(id, nullptr, &overlay) != 0) return kErrOverlayNoSuchId;
    if (outStyle) *outStyle = overlay->style();
    return 0;
}

// Setting each pen-bearing overlay's own style again makes SetStyle run anew with no style
// changed.
void CDirectX::RefreshOverlayStyles() {
    for (const auto& overlay : overlays_)
        if (overlay && overlay->hasPen()) overlay->SetStyle(overlay->style());
}

int CDirectX::RemoveAllOverlays() {
    if (overlays_.empty()) return 0;
    overlays_.clear();
    // Ids restart at 1 only when every overlay goes; removing by kind keeps the counter, so ids
    // still held are not handed out again.
    m_nNextId = 1;
    Render();
    return 0;
}

int CDirectX::RemoveOverlaysOfKind(int kind) {
    if (overlays_.empty()) return 0;
    std::erase_if(overlays_, [kind](const auto& o) { return o && o->kind() == kind; });
    Render();
    return 0;
}

void CDirectX::ClearCodeRegions() {
    // Each path is emptied in place; the number of regions stays.
    for (QPainterPath& path : m_hCodeRegions) path = QPainterPath();
}

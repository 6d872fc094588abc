// CGridCtrl: painting, the geometry of cells at the scroll position, the
// scroll bars and scroll requests.
#include "controls/grid_ctrl.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace {
QRect toQRect(const GridRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
}  // namespace

// The viewport's size leaves out the frame and any shown scroll bar, so visibility and page sizes
// count only the area cells can use.
int CGridCtrl::ClientWidth() const {
    return viewport()->width();
}
int CGridCtrl::ClientHeight() const {
    return viewport()->height();
}

// --- Paint ---

void CGridCtrl::paintEvent(QPaintEvent* event) {
    // QAbstractScrollArea content must be painted on the viewport, so the painter is opened there
    // rather than on the widget.
    QPainter painter(viewport());
    OnDraw(painter, event->rect());
    // The stored-image thumbnails go over the function-test grid's own cells.
    if (m_OwnerRole == GridOwnerRole::FunctionTest && m_thumbnailsShown && m_drawThumbnails &&
        m_thumbnailsShown() == 1)
        m_drawThumbnails(painter);
}

// Cells are drawn in four blocks. First the fixed corner at the origin. Then the fixed columns of
// the visible rows, below the header rows. Then the header rows of the visible columns, right of
// the fixed columns. Last the scrollable body. Only the body gets grid lines.
void CGridCtrl::OnDraw(QPainter& p, const QRect& clip) {
    if (!m_bAllowDraw || clip.isEmpty()) return;
    EraseBackground(p, clip);

    const int fixedRowHeight = GetFixedRowHeight();
    const int fixedColWidth = GetFixedColumnWidth();
    const CellRange visible = GetVisibleCellRange();
    const int clipLeft = clip.left(), clipTop = clip.top();
    // QRect's right and bottom are inclusive, so one is added to get exclusive limits. For
    // example, a clip at x 0 with width 100 has right() 99 and clipRight 100.
    const int clipRight = clip.right() + 1, clipBottom = clip.bottom() + 1;

    auto drawCell = [&](int row, int col, int x, int y) {
        if (CGridCellBase* cell = GetCell(row, col))
            cell->Draw(p, row, col, GridRect{x, y, x + GetColumnWidth(col) - 1, y + GetRowHeight(row) - 1},
                       false);
    };

    // One block of rows and columns from (x0, y0); rows and columns outside
    // the clip box are skipped.
    auto drawBlock = [&](int firstRow, int lastRow, int firstCol, int lastCol, int x0, int y0) {
        int y = y0;
        // The row >= 0 test stops the loop when the range is empty or unset. With no fixed rows,
        // for example, lastRow is -1 and the header blocks draw nothing.
        for (int row = firstRow; row >= 0 && row <= lastRow; ++row) {
            const int height = GetRowHeight(row);
            // Once a row starts at or below the clip's bottom, every later row lies further down,
            // so the loop ends there.
            if (y >= clipBottom) break;
            // A row ending above the clip is skipped, but y still advances past it, so the rows
            // after it land in their right places.
            if (y + height - 1 >= clipTop) {
                int x = x0;
                for (int col = firstCol; col >= 0 && col <= lastCol; ++col) {
                    const int width = GetColumnWidth(col);
                    if (x >= clipRight) break;
                    if (x + width - 1 >= clipLeft) drawCell(row, col, x, y);
                    x += width;
                }
            }
            y += height;
        }
    };
    drawBlock(0, m_nFixedRows - 1, 0, m_nFixedCols - 1, 0, 0);  // the corner
    drawBlock(visible.minRow, visible.maxRow, 0, m_nFixedCols - 1, 0, fixedRowHeight);
    drawBlock(0, m_nFixedRows - 1, visible.minCol, visible.maxCol, fixedColWidth, 0);
    drawBlock(visible.minRow, visible.maxRow, visible.minCol, visible.maxCol, fixedColWidth, fixedRowHeight);

    // Grid lines over the non-fixed cells.
    GridRect cells;
    GetVisibleCellRange(&cells);
    const QColor lineColour = FromColorRef(m_crGridColour);
    // A vertical line goes on the last pixel of each visible column, running from the header's
    // bottom edge to the bottom of the visible cells. With fixed width 50 and widths 80 and 60,
    // the lines fall at x 129 and 189, plus one at x 0. The height is clamped to zero.
    if (m_nGridLines == 2 || m_nGridLines == 3) {
        int x = fixedColWidth;
        const int height = std::max(cells.bottom - fixedRowHeight, 0);
        for (int col = visible.minCol; col >= 0 && col <= visible.maxCol; ++col) {
            x += GetColumnWidth(col);
            p.fillRect(x - 1, fixedRowHeight, 1, height, lineColour);
        }
        p.fillRect(0, fixedRowHeight, 1, height, lineColour);
    }
    // Horizontal lines go on the last pixel of each visible row, from the fixed columns' right
    // edge across to the right of the visible cells.
    if (m_nGridLines == 1 || m_nGridLines == 3) {
        int yy = fixedRowHeight;
        const int width = std::max(cells.right - fixedColWidth, 0);
        for (int row = visible.minRow; row >= 0 && row <= visible.maxRow; ++row) {
            yy += GetRowHeight(row);
            p.fillRect(fixedColWidth, yy - 1, width, 1, lineColour);
        }
    }
}

// The clip is filled area by area with the default cells' back colours, each area intersected with
// the clip. Later fills cover earlier ones where they overlap, so the order decides the colour
// there.
void CGridCtrl::EraseBackground(QPainter& p, const QRect& clip) {
    GridRect cells;
    GetVisibleCellRange(&cells);
    const int W = GetFixedColumnWidth(), H = GetFixedRowHeight();
    const int R = cells.right, B = cells.bottom;
    const GridRect c{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
    auto fill = [&](GridRect r, const CGridDefaultCell& def) {
        const QRect area = toQRect(r).intersected(clip);
        if (!area.isEmpty()) p.fillRect(area, FromColorRef(def.GetBackColour()));
    };
    fill({c.left, c.top, W, H}, m_cellFixedRowColDef);
    fill({c.left, c.top, W, B}, m_cellFixedColDef);
    fill({W - 1, c.top, R, H}, m_cellFixedRowDef);
    fill({std::max(c.left, W), std::max(c.top, H), std::min(c.right, R), std::min(c.bottom, B)},
         m_cellDefault);
    // The space right of the visible cells, and below them, is painted white rather than in any
    // default cell's colour.
    if (R < c.right) p.fillRect(toQRect({R, c.top, c.right, c.bottom}), Qt::white);
    if (B < c.bottom) p.fillRect(toQRect({c.left, B, R, c.bottom}), Qt::white);
}

// --- Geometry ---

CCellID CGridCtrl::FirstScrollableCellAt(int hPos, int vPos) const {
    // A row or column scrolled partly out counts as passed.
    CCellID cell(m_nFixedRows, m_nFixedCols);
    // Column widths are summed from the first non-fixed column until the sum reaches the bar
    // position. With widths of 40 and hPos 30, one column is passed, so the top-left column is the
    // fixed count plus one. The walk never goes past the last row or column.
    int sum = 0;
    while (sum < hPos && cell.col < m_nCols - 1) sum += GetColumnWidth(cell.col++);
    sum = 0;
    while (sum < vPos && cell.row < m_nRows - 1) sum += GetRowHeight(cell.row++);
    return cell;
}

// The cached top-left cell is reused only while both bar values still match the ones it was found
// for. It is also recomputed when forced or cleared. It is mutable so that const lookups can
// refresh it.
CCellID CGridCtrl::GetFirstScrollableCell(bool force) const {
    const int h = GetScrollPos32(0), v = GetScrollPos32(1);
    if (force || !m_idTopLeftCell.IsValid() || h != m_nTopLeftHPos || v != m_nTopLeftVPos) {
        m_idTopLeftCell = FirstScrollableCellAt(h, v);
        m_nTopLeftHPos = h;
        m_nTopLeftVPos = v;
    }
    return m_idTopLeftCell;
}

// Row heights are added to the fixed height, starting from the top-left row, until the sum reaches
// the client bottom. The row crossing the edge counts as visible, and the bottom is clipped there.
// With client 100, fixed 20, rows 30 high and top-left row 1, the sums go 50, 80, 110, giving rows
// 1 to 3 and bottom 100. If the rows run out first, the maximum becomes the last row and the
// bottom is the true sum. An empty grid gives -1.
CGridCtrl::CellRange CGridCtrl::GetVisibleCellRange(GridRect* rect, bool force) const {
    const CCellID topLeft = GetFirstScrollableCell(force);
    const int clientBottom = ClientHeight(), clientRight = ClientWidth();
    int bottom = GetFixedRowHeight();
    int row = topLeft.row;
    for (; row < m_nRows; ++row) {
        bottom += GetRowHeight(row);
        if (bottom >= clientBottom) {
            bottom = clientBottom;
            break;
        }
    }
    int right = GetFixedColumnWidth();
    int col = topLeft.col;
    for (; col < m_nCols; ++col) {
        right += GetColumnWidth(col);
        if (right >= clientRight) {
            right = clientRight;
            break;
        }
    }
    if (rect) *rect = GridRect{0, 0, right, bottom};
    return CellRange{topLeft.row, topLeft.col, std::min(row, m_nRows - 1), std::min(col, m_nCols - 1)};
}

// Fixed cells are measured from the origin. Scrollable cells are measured from the fixed area's
// edge, starting at the top-left cell. Scrollable cells scrolled out above or left fail. Cells
// beyond the right or bottom edge still get a point, and IsCellVisible tests for those.
bool CGridCtrl::GetCellTopLeft(int row, int col, QPoint* point) const {
    if (!IsValid(row, col) || !point) return false;
    const CCellID topLeft = GetFirstScrollableCell();
    if ((row >= m_nFixedRows && row < topLeft.row) || (col >= m_nFixedCols && col < topLeft.col))
        return false;
    int x = 0;
    if (col < m_nFixedCols) {
        for (int c = 0; c < col; ++c) x += GetColumnWidth(c);
    } else {
        x = GetFixedColumnWidth();
        for (int c = topLeft.col; c < col; ++c) x += GetColumnWidth(c);
    }
    int y = 0;
    if (row < m_nFixedRows) {
        for (int r = 0; r < row; ++r) y += GetRowHeight(r);
    } else {
        y = GetFixedRowHeight();
        for (int r = topLeft.row; r < row; ++r) y += GetRowHeight(r);
    }
    *point = QPoint(x, y);
    return true;
}

bool CGridCtrl::GetCellRect(int row, int col, GridRect* rect) const {
    // The rectangle is cleared first, so callers get an empty one on failure. Its right and bottom
    // are inclusive, hence the -1.
    if (rect) *rect = GridRect{};
    QPoint origin;
    if (!rect || !IsValid(row, col) || !GetCellTopLeft(row, col, &origin)) return false;
    *rect = GridRect{origin.x(), origin.y(), origin.x() + GetColumnWidth(col) - 1,
                     origin.y() + GetRowHeight(row) - 1};
    return true;
}

// Each axis is resolved on its own. A negative coordinate, or one past the last cell, leaves -1 on
// that axis. A point in the fixed area searches only the fixed cells. For example, with fixed
// width 50, top-left column 3, widths of 40 and x 95: 50+40=90 is at most 95, so the search moves
// to column 4, and 90+40 exceeds 95, so it stops there.
CCellID CGridCtrl::GetCellAtPoint(QPoint point) const {
    const CCellID topLeft = GetFirstScrollableCell();
    if (!topLeft.IsValid()) return {};
    CCellID cell;
    const int fixedWidth = GetFixedColumnWidth();
    if (point.x() >= 0) {
        int x = 0;
        int col = 0;
        if (point.x() < fixedWidth) {
            while (col < m_nFixedCols && x + GetColumnWidth(col) <= point.x()) x += GetColumnWidth(col++);
        } else {
            x = fixedWidth;
            col = topLeft.col;
            while (col < m_nCols && x + GetColumnWidth(col) <= point.x()) x += GetColumnWidth(col++);
        }
        cell.col = col < m_nCols ? col : -1;
    }
    const int fixedHeight = GetFixedRowHeight();
    if (point.y() >= 0) {
        int y = 0;
        int row = 0;
        if (point.y() < fixedHeight) {
            while (row < m_nFixedRows && y + GetRowHeight(row) <= point.y()) y += GetRowHeight(row++);
        } else {
            y = fixedHeight;
            row = topLeft.row;
            while (row < m_nRows && y + GetRowHeight(row) <= point.y()) y += GetRowHeight(row++);
        }
        cell.row = row < m_nRows ? row : -1;
    }
    return cell;
}

bool CGridCtrl::IsCellVisible(int row, int col) const {
    QPoint origin;
    if (!GetCellTopLeft(row, col, &origin)) return false;
    // A cell partly shown counts as visible, since only its top-left corner must fall inside the
    // client area.
    return origin.x() < ClientWidth() && origin.y() < ClientHeight();
}

void CGridCtrl::InvalidateCell(int row, int col) {
    GridRect rect;
    if (!m_bAllowDraw || !IsCellVisible(row, col) || !GetCellRect(row, col, &rect)) return;
    // The cell rectangle is inclusive, so one is added to width and height to cover its last
    // pixel.
    viewport()->update(QRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1));
}

// Qt paints only inside a paint event, so a cell is redrawn by the next one.
bool CGridCtrl::RedrawCell(int row, int col) {
    if (!m_bAllowDraw || !IsCellVisible(row, col)) return false;
    InvalidateCell(row, col);
    return true;
}

void CGridCtrl::Refresh() {
    if (m_bAllowDraw) viewport()->update();
}

// --- Scroll bars ---

int CGridCtrl::GetScrollPos32(int bar, bool thumb) const {
    const QScrollBar* sb = bar == 0 ? horizontalScrollBar() : verticalScrollBar();
    // While the slider is dragged, sliderPosition can differ from the bar's value. thumb picks the
    // dragged position.
    return thumb ? sb->sliderPosition() : sb->value();
}

void CGridCtrl::SetBarPos(bool vertical, int pos) {
    QScrollBar* sb = vertical ? verticalScrollBar() : horizontalScrollBar();
    sb->setValue(pos);
    // Every bar move through here drops the cached top-left cell, so the next geometry lookup
    // finds it again.
    m_idTopLeftCell = {};
}

// The redraw flag is not used; repainting is left to the callers.
void CGridCtrl::SetScrollPosition(int bar, int pos, bool /*redraw*/) {
    SetBarPos(bar == 1, pos);
}

void CGridCtrl::ShowScrollBars(int bar, bool show) {
    auto apply = [&](int bit, bool vertical) {
        // Bit 1 stands for the horizontal bar and bit 2 for the vertical one. The policy changes
        // only when the requested state differs. AlwaysOn and AlwaysOff keep Qt from showing or
        // hiding the bars by itself.
        if (((m_nBarState & bit) != 0) == show) return;
        const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (vertical)
            setVerticalScrollBarPolicy(policy);
        else
            setHorizontalScrollBarPolicy(policy);
        m_nBarState = show ? (m_nBarState | bit) : (m_nBarState & ~bit);
    };
    if (bar == 0 || bar == 3) apply(1, false);
    if (bar == 1 || bar == 3) apply(2, true);
}

void CGridCtrl::ResetScrollBars() {
    m_idTopLeftCell = {};
    if (!m_bAllowDraw) return;
    // The client area as if no bar were shown: the frame's inside.
    const QRect inside = contentsRect();
    int clientWidth = inside.width(), clientHeight = inside.height();
    if (clientWidth <= 0 || clientHeight <= 0) return;
    const int fixedWidth = GetFixedColumnWidth(), fixedHeight = GetFixedRowHeight();
    // When the fixed rows or columns fill the client area, nothing can scroll, so both bars are
    // hidden and both ranges set to zero.
    if (fixedWidth >= clientWidth || fixedHeight >= clientHeight) {
        ShowScrollBars(3, false);
        m_nVScrollMax = m_nHScrollMax = 0;
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    int totalHeight = 0, totalWidth = 0;
    for (int r = 0; r < m_nRows; ++r) totalHeight += GetRowHeight(r);
    for (int c = 0; c < m_nCols; ++c) totalWidth += GetColumnWidth(c);
    const int virtualHeight = totalHeight - fixedHeight;
    const int virtualWidth = totalWidth - fixedWidth;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The vertical bar is decided first, on the full height, and takes its width from the client.
    // The horizontal test then uses the narrower width.
    if (clientHeight - fixedHeight < virtualHeight) clientWidth -= extent;
    if (clientWidth - fixedWidth < virtualWidth) clientHeight -= extent;
    const int pageHeight = clientHeight - fixedHeight;
    const int pageWidth = clientWidth - fixedWidth;
    // The maximum is the virtual size minus one whenever the page is smaller. For example, rows
    // totalling 1000 with fixed 20 in a client 300 high give virtual 980, page 280 and maximum
    // 979. The bar range then ends at 979-280+1=700.
    m_nVScrollMax = pageHeight < virtualHeight ? virtualHeight - 1 : 0;
    m_nHScrollMax = pageWidth < virtualWidth ? virtualWidth - 1 : 0;
    ShowScrollBars(1, m_nVScrollMax > 0);
    ShowScrollBars(0, m_nHScrollMax > 0);
    // A bar's range ends where the last page starts.
    auto setRange = [](QScrollBar* sb, int maximum, int page) {
        sb->setPageStep(maximum > 0 ? page : 0);
        sb->setSingleStep(1);
        sb->setRange(0, maximum > 0 ? std::max(maximum - page + 1, 0) : 0);
    };
    setRange(verticalScrollBar(), m_nVScrollMax, pageHeight);
    setRange(horizontalScrollBar(), m_nHScrollMax, pageWidth);
    m_idTopLeftCell = {};
}

// Left empty so that a change of bar value does not update the whole viewport, as the base class
// would.
void CGridCtrl::scrollContentsBy(int, int) {
    // Scroll requests repaint what they changed themselves (OnScroll).
}

void CGridCtrl::wheelEvent(QWheelEvent* event) {
    // The grid does not scroll by the wheel.
    event->ignore();
}

bool CGridCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const CCellID id = GetCellAtPoint(help->pos());
    const CGridCellBase* cell = IsValid(id) ? GetCell(id.row, id.col) : nullptr;
    GridRect rect;
    if (cell && cell->IsTextCut() && GetCellRect(id.row, id.col, &rect)) {
        // Passing the cell rectangle makes Qt hide the tooltip once the pointer leaves that cell.
        QToolTip::showText(help->globalPos(), cell->GetText(), viewport(), toQRect(rect));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    // A tooltip event is always reported as handled here, so the base class never acts on it.
    return true;
}

void CGridCtrl::OnVScroll(int code) {
    OnScroll(true, code);
}
void CGridCtrl::OnHScroll(int code) {
    OnScroll(false, code);
}

// Maps each slider action to the grid's scroll code. Actions without a matching code, such as
// SliderNoAction, return without doing anything.
void CGridCtrl::OnBarAction(bool vertical, int action) {
    int code = -1;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = ScrollCode::kLineUp;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = ScrollCode::kLineDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = ScrollCode::kPageUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = ScrollCode::kPageDown;
            break;
        case QAbstractSlider::SliderMove:
            code = ScrollCode::kThumbTrack;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = ScrollCode::kTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = ScrollCode::kBottom;
            break;
        default:
            return;
    }
    QScrollBar* sb = vertical ? verticalScrollBar() : horizontalScrollBar();
    // The bar has moved its slider already; the grid's own rule decides.
    const int tracked = sb->sliderPosition();
    // Outside dragging, the slider is put back to the bar's value so that OnScroll's own step sets
    // the final position.
    if (code != ScrollCode::kThumbTrack) sb->setSliderPosition(sb->value());
    if (code == ScrollCode::kThumbTrack) {
        const CCellID before = GetFirstScrollableCell();
        const int h = vertical ? GetScrollPos32(0) : tracked;
        const int v = vertical ? tracked : GetScrollPos32(1);
        const CCellID after = FirstScrollableCellAt(h, v);
        StopEditing();
        SetBarPos(vertical, tracked);
        // A drag repaints only when the top-left cell changes. With rows 30 high, dragging from 5
        // to 25 keeps the same first row, so nothing is repainted.
        if (!(before == after)) {
            const int fixed = vertical ? GetFixedRowHeight() : GetFixedColumnWidth();
            if (vertical)
                viewport()->update(0, fixed, ClientWidth(), ClientHeight() - fixed);
            else
                viewport()->update(fixed, 0, ClientWidth() - fixed, ClientHeight());
        }
        return;
    }
    OnScroll(vertical, code);
}

void CGridCtrl::OnScroll(bool vertical, int code) {
    // Any open edit is ended first, since its editor rectangle would no longer match the cell.
    StopEditing();
    const int pos = GetScrollPos32(vertical ? 1 : 0);
    const int maximum = vertical ? m_nVScrollMax : m_nHScrollMax;
    const CCellID topLeft = GetFirstScrollableCell();
    const int count = vertical ? m_nRows : m_nCols;
    const int firstScrollable = vertical ? m_nFixedRows : m_nFixedCols;
    const int fixed = vertical ? GetFixedRowHeight() : GetFixedColumnWidth();
    const int client = vertical ? ClientHeight() : ClientWidth();
    const int start = vertical ? topLeft.row : topLeft.col;
    auto extent = [&](int i) { return vertical ? GetRowHeight(i) : GetColumnWidth(i); };
    auto repaintScrolled = [&] {
        if (!m_bAllowDraw) return;
        if (vertical)
            viewport()->update(0, fixed, ClientWidth(), ClientHeight() - fixed);
        else
            viewport()->update(fixed, 0, ClientWidth() - fixed, ClientHeight());
    };
    switch (code) {
        case ScrollCode::kLineUp:
            // Line up steps back by the extent of the nearest earlier visible row or column, and
            // stops at 0.
            if (pos > 0 && start > firstScrollable) {
                int i = start - 1;
                while (i >= firstScrollable && extent(i) <= 0) --i;
                if (i < firstScrollable) break;
                SetBarPos(vertical, std::max(pos - extent(i), 0));
                repaintScrolled();
            }
            break;
        case ScrollCode::kLineDown:
            // Line down steps by the extent of the top-left row or column, skipping zero-sized
            // ones. With pos 0 and a top-left row 25 high, the position becomes 25. The bar clamps
            // the value to its range, so the grid repaints only if the position really moved.
            if (pos < maximum && start >= 0 && start < count) {
                int i = start;
                while (i < count - 1 && extent(i) <= 0) ++i;
                SetBarPos(vertical, pos + extent(i));
                if (GetScrollPos32(vertical ? 1 : 0) != pos) repaintScrolled();
            }
            break;
        case ScrollCode::kPageUp:
            if (pos > 0) {
                // Page steps move by the client size less the fixed area, clamped at 0 or at the
                // maximum.
                SetBarPos(vertical, std::max(pos - (client - fixed), 0));
                repaintScrolled();
            }
            break;
        case ScrollCode::kPageDown:
            if (pos < maximum) {
                SetBarPos(vertical, std::min(pos + client - fixed, maximum));
                repaintScrolled();
            }
            break;
        case ScrollCode::kThumbPosition:
        case ScrollCode::kThumbTrack: {
            const int tracked = GetScrollPos32(vertical ? 1 : 0, true);
            SetBarPos(vertical, tracked);
            if (!(GetFirstScrollableCell(true) == topLeft)) repaintScrolled();
            break;
        }
        case ScrollCode::kTop:
            if (pos > 0) {
                SetBarPos(vertical, 0);
                Refresh();
            }
            break;
        case ScrollCode::kBottom:
            if (pos < maximum) {
                // The bar clamps the maximum to its own range end.
                SetBarPos(vertical, maximum);
                Refresh();
            }
            break;
        default:
            // Any other code, such as the end-scroll one, just refreshes the whole viewport when
            // vertical, and does nothing when horizontal.
            if (vertical) Refresh();
            break;
    }
}

void CGridCtrl::ScrollCellIntoView(int row, int col) {
    // Only the vertical bar moves here, and only while drawing is allowed.
    if (!m_bAllowDraw || !IsValid(row, col)) return;
    const CellRange visible = GetVisibleCellRange();
    // One line-down step is taken per visible row between the last visible row and the target row.
    // One line-up step is taken per visible row between the target and the first visible row.
    for (int r = visible.maxRow + 1; r <= row; ++r)
        if (GetRowHeight(r) > 0) OnVScroll(ScrollCode::kLineDown);
    for (int r = row; r >= m_nFixedRows && r < visible.minRow; ++r)
        if (GetRowHeight(r) > 0) OnVScroll(ScrollCode::kLineUp);
    GridRect rect;
    // Further steps are taken while the cell's bottom is still below the client area and its top
    // is below the header. The loop stops when the bar no longer moves.
    while (GetCellRect(row, col, &rect) && rect.bottom > ClientHeight() && rect.top > GetFixedRowHeight()) {
        const int before = GetScrollPos32(1);
        OnVScroll(ScrollCode::kLineDown);
        if (GetScrollPos32(1) == before) break;
    }
}

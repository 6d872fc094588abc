/*
 * Draws grid cells and resolves what a cell leaves unset. Draw takes colours from the cell, its
 * default cell and the palette, paints the background, frames a focused cell, raises fixed cells,
 * then writes the text inside the margins and records whether it fitted. CGridCell falls back to
 * its default cell for format, font and margin; CGridDefaultCell measures its margin and the size
 * of new rows and columns from its font.
 */
#include "controls/grid_cell.h"

#include "controls/grid_ctrl.h"
#include "controls/in_place_edit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace {

QRect toQRect(const GridRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Right beats centre; vertical alignment applies only to single-line text, other text is
// top-aligned and wraps only with kWordBreak.
int alignmentFor(std::uint32_t format) {
    int flags = Qt::AlignLeft;
    if (format & CellFormat::kRight)
        flags = Qt::AlignRight;
    else if (format & CellFormat::kCenter)
        flags = Qt::AlignHCenter;
    if (format & CellFormat::kSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & CellFormat::kBottom)
            flags |= Qt::AlignBottom;
        else if (format & CellFormat::kVCenter)
            flags |= Qt::AlignVCenter;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & CellFormat::kWordBreak) flags |= Qt::TextWordWrap;
    }
    return flags;
}

// One-pixel lines as the grid's borders have always been drawn: the end
// point itself is left out.
void hLine(QPainter& p, int x1, int x2, int y, const QColor& c) {
    // Works in either direction and always skips x2: x1=2, x2=6 fills 2..5, while x1=6, x2=2 fills
    // 3..6.
    if (x2 > x1) p.fillRect(x1, y, x2 - x1, 1, c);
    if (x2 < x1) p.fillRect(x2 + 1, y, x1 - x2, 1, c);
}
void vLine(QPainter& p, int x, int y1, int y2, const QColor& c) {
    if (y2 > y1) p.fillRect(x, y1, 1, y2 - y1, c);
}

}  // namespace

const CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
    const CGridCtrl* grid = GetGrid();
    if (!grid) return nullptr;
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

bool CGridCellBase::Draw(QPainter& p, int /*row*/, int /*col*/, GridRect rect, bool erase) {
    CGridCtrl* grid = GetGrid();
    // With no grid or an empty rect, nothing is drawn and false is returned.
    if (!grid || rect.Width() <= 0 || rect.Height() <= 0) return false;
    p.save();
    const CGridDefaultCell* def = GetDefaultCell();
    COLORREF text = grid->SystemColour(QPalette::Text);
    if (def) {
        text = GetTextColour() == CLR_DEFAULT ? def->GetTextColour() : GetTextColour();
        COLORREF back = def->GetBackColour();
        // A background of the cell's own forces the fill even when erase is false.
        if (GetBackColour() != CLR_DEFAULT) {
            back = GetBackColour();
            erase = true;
        }
        const bool lines = grid->GetGridLines() != 0;
        if (!IsFocused()) {
            // The fill reaches one pixel past rect's right and bottom; a selected cell always gets
            // the highlight, others are filled only when erase is set.
            const GridRect fill{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
            if (IsSelected()) {
                p.fillRect(toQRect(fill), FromColorRef(grid->SystemColour(QPalette::Highlight)));
                text = grid->SystemColour(QPalette::HighlightedText);
            } else if (erase) {
                p.fillRect(toQRect(fill), FromColorRef(back));
            }
        } else {
            if (IsSelected()) {
                back = grid->SystemColour(QPalette::Highlight);
                text = grid->SystemColour(QPalette::HighlightedText);
                erase = true;
            }
            // Example rect 0,0,50,20 with grid lines: the fill covers 0..50 by 0..20, the frame
            // lies on y0, y19, x0 and x49, and the text area becomes 1,1,49,19. Without lines the
            // frame sits one pixel further out (y20, x50) and the text area ends the same.
            rect.right += 1;
            rect.bottom += 1;
            if (erase) p.fillRect(toQRect(rect), FromColorRef(back));
            if (lines) {
                rect.right -= 1;
                rect.bottom -= 1;
            }
            if (grid->GetFrameFocusCell()) {
                const QColor c = FromColorRef(text);
                hLine(p, rect.left, rect.right, rect.top, c);
                hLine(p, rect.left, rect.right, rect.bottom - 1, c);
                vLine(p, rect.left, rect.top, rect.bottom, c);
                vLine(p, rect.right - 1, rect.top, rect.bottom, c);
            }
            if (!lines) {
                rect.right -= 1;
                rect.bottom -= 1;
            }
            rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        }
        // For rect 0,0,50,20 the light lines run along y0 (x1..50) and x0 (y0..19), the dark ones
        // along x50 and y20; then one pixel comes off each side.
        if (IsFixed() && lines) {
            // Raised border: light top and left, shadow right and bottom.
            const QColor light = FromColorRef(grid->SystemColour(QPalette::Light));
            const QColor dark = FromColorRef(grid->SystemColour(QPalette::Dark));
            hLine(p, rect.right, rect.left, rect.top, light);
            vLine(p, rect.left, rect.top, rect.bottom, light);
            vLine(p, rect.right, rect.top, rect.bottom, dark);
            hLine(p, rect.right, rect.left, rect.bottom, dark);
            rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        }
    }
    const QFont font = GetFont();
    p.setFont(font);
    p.setPen(FromColorRef(text));
    const int margin = static_cast<int>(GetMargin());
    rect.left += margin;
    rect.right -= margin;
    const std::uint32_t format = GetFormat() | CellFormat::kNoPrefix;
    const QString whole = GetText();
    const QFontMetrics metrics(font);
    const int room = std::max(rect.Width(), 0);
    QString shown = whole;
    if (format & CellFormat::kEndEllipsis) shown = metrics.elidedText(whole, Qt::ElideRight, room);
    // Cut means elided, or wider than the room when no ellipsis applies: a 120-pixel text in 80
    // pixels counts as cut.
    m_bTextCut = shown != whole || metrics.horizontalAdvance(whole) > room;
    // With no room left nothing is drawn, but the cut flag is already set and true is returned.
    if (rect.Width() > 0 && rect.Height() > 0) p.drawText(toQRect(rect), alignmentFor(format), shown);
    p.restore();
    return true;
}

// A null font drops the cell's own, so GetFont falls back to the default cell.
void CGridCell::SetFont(const QFont* font) {
    if (font)
        m_font = *font;
    else
        m_font.reset();
}

std::uint32_t CGridCell::GetFormat() const {
    // kUnset means not set: the default cell's value is used, or kDefault without a grid.
    if (m_nFormat != CellFormat::kUnset) return m_nFormat;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFormat() : CellFormat::kDefault;
}

QFont CGridCell::GetFont() const {
    if (m_font) return *m_font;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFont() : QGuiApplication::font();
}

std::uint32_t CGridCell::GetMargin() const {
    if (m_nMargin != CellFormat::kUnset) return m_nMargin;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetMargin() : 0;
}

bool CGridCell::Edit(int row, int col, const GridRect& rect, QPoint /*point*/, int id, unsigned nChar) {
    // The first call opens an editor seeded with the text and nChar and aligned like the text
    // horizontally; later calls pass nChar to it. True is returned even when the editor is gone.
    if (!m_bEditing) {
        const std::uint32_t format = GetFormat();
        Qt::Alignment align = Qt::AlignLeft;
        if (format & CellFormat::kRight)
            align = Qt::AlignRight;
        else if (format & CellFormat::kCenter)
            align = Qt::AlignHCenter;
        m_bEditing = true;
        m_pEditWnd = new CInPlaceEdit(m_pGrid, QRect(rect.left, rect.top, rect.Width(), rect.Height()), align,
                                      id, row, col, GetText(), nChar);
    } else if (m_pEditWnd) {
        m_pEditWnd->TypeChar(nChar);
    }
    return true;
}

void CGridCell::EndEdit() {
    // Only asks the editor to finish; the editing state is cleared in OnEndEdit.
    if (m_pEditWnd) m_pEditWnd->EndEdit();
}

void CGridCell::OnEndEdit() {
    m_bEditing = false;
    m_pEditWnd = nullptr;
}

void CGridCell::Reset() {
    // The grid pointer is cleared too, so the cell has no default cell until SetGrid is called
    // again.
    CGridCellBase::Reset();
    m_strText.clear();
    m_nFormat = CellFormat::kUnset;
    m_nMargin = CellFormat::kUnset;
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    m_pGrid = nullptr;
    m_bEditing = false;
    m_pEditWnd = nullptr;
    m_font.reset();
}

CGridDefaultCell::CGridDefaultCell() {
    m_nFormat = CellFormat::kDefault;
    const QFont font = QGuiApplication::font();
    CGridDefaultCell::SetFont(&font);
}

void CGridDefaultCell::SetFont(const QFont* font) {
    // The margin is one space wide, the width fits " XXXXXXXXXXXX ", and the height is one and a
    // half line heights rounded down, e.g. 15 gives 22.
    if (!font) return;
    CGridCell::SetFont(font);
    const QFontMetrics fm(*font);
    m_nMargin = static_cast<std::uint32_t>(fm.horizontalAdvance(QLatin1Char(' ')));
    m_Size.width = fm.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX "));
    m_Size.height = 3 * fm.height() / 2;
}

// CGridCtrl: construction, rows and columns, cell attributes, the row copies
// and notifications. Painting and scrolling: grid_paint.cpp; selection and
// mouse: grid_select.cpp; keys: grid_keys.cpp; in-place edits: grid_edit.cpp.
#include "controls/grid_ctrl.h"

#include "controls/in_place_edit.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Actions on either bar go to OnBarAction even though the bars stay hidden; releasing a slider
    // sends kEndScroll.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(true, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(false, action); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnVScroll(ScrollCode::kEndScroll); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnHScroll(ScrollCode::kEndScroll); });

    // Read first, since the default colours set below come from these cached palette values.
    ReadSystemColours();
    CGridDefaultCell* defaults[] = {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef,
                                    &m_cellFixedRowColDef};
    for (CGridDefaultCell* def : defaults) {
        def->SetGrid(this);
        def->SetTextColour(m_crWindowText);
        // The plain default cell takes the base colour, the three fixed defaults the button face.
        def->SetBackColour(def == &m_cellDefault ? m_crWindowColour : m_cr3DFace);
    }
    // Set before the counts, since SetRowCount and SetColumnCount create their cells through it.
    m_cellFactory = [] { return std::make_unique<CGridCell>(); };
    SetRowCount(nRows);
    SetColumnCount(nCols);
    // The fixed counts come last; each call grows the grid if needed and marks the cells between
    // the old and new count.
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl() {
    // Set first so SendNotify stays silent while the grid is torn down.
    m_bDestroying = true;
    // An open editor outlives this body as a child widget: cut it loose first.
    for (CInPlaceEdit* edit : viewport()->findChildren<CInPlaceEdit*>()) {
        edit->Detach();
        delete edit;
    }
    // DestroyCell clears each cell's state before freeing it.
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) DestroyCell(r, c);
}

void CGridCtrl::SetThumbnailPainter(std::function<int()> shown, std::function<void(QPainter&)> draw) {
    m_thumbnailsShown = std::move(shown);
    m_drawThumbnails = std::move(draw);
}

void CGridCtrl::SetCellFactory(std::function<std::unique_ptr<CGridCellBase>()> factory) {
    m_cellFactory = std::move(factory);
}

// --- Rows and columns ---

std::unique_ptr<CGridCellBase> CGridCtrl::CreateCell(int row, int col) {
    // A missing factory, or one returning null, leaves an empty slot: GetCell then gives null
    // there and the cell setters return false. Fixed bits follow the counts at creation, e.g. row
    // 0, column 3 with one fixed row and one fixed column gets kFixed|kFixedRow and takes its
    // format from the fixed-row default.
    std::unique_ptr<CGridCellBase> cell = m_cellFactory ? m_cellFactory() : nullptr;
    if (!cell) return nullptr;
    cell->SetGrid(this);
    std::uint32_t state = cell->GetState();
    if (col < m_nFixedCols) state |= CellStateFlags::kFixed | CellStateFlags::kFixedCol;
    if (row < m_nFixedRows) state |= CellStateFlags::kFixed | CellStateFlags::kFixedRow;
    cell->SetState(state);
    if (const CGridDefaultCell* def = cell->GetDefaultCell()) cell->SetFormat(def->GetFormat());
    return cell;
}

void CGridCtrl::DestroyCell(int row, int col) {
    if (!GetCell(row, col)) return;
    // The state goes to 0 before the cell is freed; the slot stays in its row as null.
    SetCellState(row, col, 0);
    m_RowData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].reset();
}

// Editing stops even when the count is unchanged. Shrinking below the fixed count lowers it: 10
// rows with 2 fixed and SetRowCount(1) leaves 1 fixed row and destroys rows 1 to 9. New rows get
// the plain default cell's height and a cell in every column; a current cell past the end is
// cleared.
bool CGridCtrl::SetRowCount(int nRows) {
    if (nRows < 0) return false;
    StopEditing();
    if (nRows == m_nRows) return true;
    const int oldRows = m_nRows;
    if (nRows < m_nFixedRows) m_nFixedRows = nRows;
    if (nRows < oldRows) {
        for (int r = nRows; r < oldRows; ++r)
            for (int c = 0; c < m_nCols; ++c) DestroyCell(r, c);
    }
    m_nRows = nRows;
    m_RowData.resize(static_cast<std::size_t>(nRows));
    // The fill value applies only to added rows; existing heights stay.
    m_arRowHeights.resize(static_cast<std::size_t>(nRows), m_cellDefault.GetHeight());
    for (int r = oldRows; r < nRows; ++r) {
        Row& row = m_RowData[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(m_nCols));
        for (int c = 0; c < m_nCols; ++c) row[static_cast<std::size_t>(c)] = CreateCell(r, c);
    }
    if (m_idCurrentCell.row >= nRows) m_idCurrentCell = {};
    ResetScrollBars();
    Refresh();
    return true;
}

// Mirrors SetRowCount for columns; new columns take the fixed-column default's width, and each
// existing row gets cells for them.
bool CGridCtrl::SetColumnCount(int nCols) {
    if (nCols < 0) return false;
    StopEditing();
    if (nCols == m_nCols) return true;
    const int oldCols = m_nCols;
    if (nCols < m_nFixedCols) m_nFixedCols = nCols;
    if (nCols < oldCols) {
        for (int r = 0; r < m_nRows; ++r)
            for (int c = nCols; c < oldCols; ++c) DestroyCell(r, c);
    }
    m_nCols = nCols;
    m_arColWidths.resize(static_cast<std::size_t>(nCols), m_cellFixedColDef.GetWidth());
    for (int r = 0; r < m_nRows; ++r) {
        Row& row = m_RowData[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(nCols));
        for (int c = oldCols; c < nCols; ++c) row[static_cast<std::size_t>(c)] = CreateCell(r, c);
    }
    if (m_idCurrentCell.col >= nCols) m_idCurrentCell = {};
    ResetScrollBars();
    Refresh();
    return true;
}

// Growing past the row count adds rows first; those are created under the old fixed count, so
// MarkFixedCells then gives them their fixed bits.
bool CGridCtrl::SetFixedRowCount(int nFixedRows) {
    if (nFixedRows < 0) return false;
    if (nFixedRows == m_nFixedRows) return true;
    ClearSelectedRange();
    if (nFixedRows > m_nRows && !SetRowCount(nFixedRows)) return false;
    const int oldFixed = m_nFixedRows;
    m_nFixedRows = nFixedRows;
    MarkFixedCells(true, oldFixed, nFixedRows);
    return true;
}

// The same as SetFixedRowCount, for columns.
bool CGridCtrl::SetFixedColumnCount(int nFixedCols) {
    if (nFixedCols < 0) return false;
    if (nFixedCols == m_nFixedCols) return true;
    ClearSelectedRange();
    if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols)) return false;
    const int oldFixed = m_nFixedCols;
    m_nFixedCols = nFixedCols;
    MarkFixedCells(false, oldFixed, nFixedCols);
    return true;
}

// Rows (columns) between the old and new fixed count gain or lose their
// fixed bits, and take the default colours either way.
void CGridCtrl::MarkFixedCells(bool rows, int oldFixed, int newFixed) {
    // Only rows (or columns) from min(old, new) up to max(old, new) change. Growing adds kFixed
    // and the own bit; shrinking removes the own bit, and kFixed too unless the cell is still
    // fixed the other way. E.g. fixed rows going from 2 to 1 with one fixed column: cell (1,0)
    // keeps kFixed and kFixedCol, cell (1,3) loses both.
    const std::uint32_t own = rows ? CellStateFlags::kFixedRow : CellStateFlags::kFixedCol;
    for (int i = std::min(oldFixed, newFixed); i < std::max(oldFixed, newFixed); ++i) {
        const int across = rows ? m_nCols : m_nRows;
        for (int j = 0; j < across; ++j) {
            const int row = rows ? i : j, col = rows ? j : i;
            CGridCellBase* cell = GetCell(row, col);
            if (!cell) continue;
            const bool fixedOtherWay = rows ? col < m_nFixedCols : row < m_nFixedRows;
            std::uint32_t state = cell->GetState();
            if (i < newFixed)
                state |= CellStateFlags::kFixed | own;
            else
                state &= ~(fixedOtherWay ? own : CellStateFlags::kFixed | own);
            cell->SetState(state);
            // Own colours are dropped so the cells show the defaults that now match their bits.
            cell->SetTextColour(CLR_DEFAULT);
            cell->SetBackColour(CLR_DEFAULT);
        }
    }
    m_idTopLeftCell = {};
    ResetScrollBars();
    Refresh();
}

bool CGridCtrl::SetRowHeight(int row, int height) {
    // Out-of-range indexes and negative sizes are rejected, zero is allowed; only the scroll
    // ranges are updated and no repaint is asked for.
    if (row < 0 || row >= m_nRows || height < 0) return false;
    m_arRowHeights[static_cast<std::size_t>(row)] = height;
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= m_nCols || width < 0) return false;
    m_arColWidths[static_cast<std::size_t>(col)] = width;
    ResetScrollBars();
    return true;
}

int CGridCtrl::GetRowHeight(int row) const {
    // -1 marks an index outside the grid.
    return row >= 0 && row < m_nRows ? m_arRowHeights[static_cast<std::size_t>(row)] : -1;
}

int CGridCtrl::GetColumnWidth(int col) const {
    return col >= 0 && col < m_nCols ? m_arColWidths[static_cast<std::size_t>(col)] : -1;
}

// Sums the fixed rows' heights; with no fixed rows it is 0.
int CGridCtrl::GetFixedRowHeight() const {
    int height = 0;
    for (int r = 0; r < m_nFixedRows; ++r) height += GetRowHeight(r);
    return height;
}

int CGridCtrl::GetFixedColumnWidth() const {
    int width = 0;
    for (int c = 0; c < m_nFixedCols; ++c) width += GetColumnWidth(c);
    return width;
}

int CGridCtrl::InsertRow(const QString& heading, int before) {
    // Any negative before appends; otherwise it must name an existing non-fixed row, else -1 is
    // returned. A grid without columns first gets one. E.g. 5 rows, 1 fixed, current row 4:
    // InsertRow("x", 3) returns 3, old rows 3 and 4 move to 4 and 5, and the current row becomes
    // 5.
    if (before >= 0 && (before < m_nFixedRows || before >= m_nRows)) return -1;
    StopEditing();
    ClearSelectedRange();
    if (m_nCols == 0) SetColumnCount(1);
    const int row = before < 0 ? m_nRows : before;
    const auto at = static_cast<std::ptrdiff_t>(row);
    m_RowData.insert(m_RowData.begin() + at, Row(static_cast<std::size_t>(m_nCols)));
    // Owners set the heights of their rows after inserting them.
    m_arRowHeights.insert(m_arRowHeights.begin() + at, m_cellFixedRowDef.GetHeight());
    ++m_nRows;
    Row& cells = m_RowData[static_cast<std::size_t>(row)];
    for (int c = 0; c < m_nCols; ++c) cells[static_cast<std::size_t>(c)] = CreateCell(row, c);
    SetCellText(row, 0, heading);
    if (m_idCurrentCell.row != -1 && row < m_idCurrentCell.row) ++m_idCurrentCell.row;
    ResetScrollBars();
    return row;
}

bool CGridCtrl::DeleteRow(int row) {
    // Deleting a fixed row lowers the fixed count. The current cell is cleared if it was in the
    // row and moves up if below it, e.g. current row 6 and DeleteRow(2) give 5. No repaint is
    // asked for.
    if (row < 0 || row >= m_nRows) return false;
    StopEditing();
    ClearSelectedRange();
    for (int c = 0; c < m_nCols; ++c) DestroyCell(row, c);
    m_RowData.erase(m_RowData.begin() + row);
    m_arRowHeights.erase(m_arRowHeights.begin() + row);
    --m_nRows;
    if (row < m_nFixedRows) --m_nFixedRows;
    if (m_idCurrentCell.row == row)
        m_idCurrentCell = {};
    else if (m_idCurrentCell.row > row)
        --m_idCurrentCell.row;
    ResetScrollBars();
    return true;
}

// --- Cells ---

CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    // Null for positions outside the grid and for empty slots.
    if (!IsValid(row, col)) return nullptr;
    return m_RowData[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

const CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) const {
    // Fixed in both ways wins over either alone.
    if (fixedRow && fixedCol) return &m_cellFixedRowColDef;
    if (fixedRow) return &m_cellFixedRowDef;
    if (fixedCol) return &m_cellFixedColDef;
    return &m_cellDefault;
}

CGridDefaultCell* CGridCtrl::GetDefaultCell(bool fixedRow, bool fixedCol) {
    // Shares the const lookup; the cast only removes the const that std::as_const added.
    return const_cast<CGridDefaultCell*>(std::as_const(*this).GetDefaultCell(fixedRow, fixedCol));
}

bool CGridCtrl::SetCellText(int row, int col, const QString& text) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetText(text);
    return true;
}

bool CGridCtrl::SetCellTextNarrow(int row, int col, const char* utf8) {
    // A null pointer gives empty text; the bytes are decoded as UTF-8.
    return SetCellText(row, col, QString::fromUtf8(utf8 ? utf8 : ""));
}

QString CGridCtrl::GetCellText(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : QString();
}

void CGridCtrl::ClearCellTexts() {
    // Starts at row 1, so row 0 keeps its texts whatever the fixed row count.
    for (int r = 1; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) SetCellText(r, c, QString());
    Refresh();
}

bool CGridCtrl::SetCellFormat(int row, int col, std::uint32_t format) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetFormat(format);
    return true;
}

bool CGridCtrl::SetCellBackColor(int row, int col, COLORREF colour) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetBackColour(colour);
    return true;
}

bool CGridCtrl::SetCellTextColor(int row, int col, COLORREF colour) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return false;
    cell->SetTextColour(colour);
    return true;
}

int CGridCtrl::SetCellFont(int row, int col, const QFont& font) {
    // Returns 0 whether or not the cell exists.
    if (CGridCellBase* cell = GetCell(row, col)) cell->SetFont(&font);
    return 0;
}

bool CGridCtrl::SetRowsBackColor(COLORREF colour) {
    // Covers rows 1 to m_nRows-2 only, so the first and last rows keep their colours: 5 rows
    // colour rows 1, 2 and 3. No repaint is asked for.
    for (int r = 1; r < m_nRows - 1; ++r)
        for (int c = 0; c < m_nCols; ++c) SetCellBackColor(r, c, colour);
    return true;
}

std::uint32_t CGridCtrl::GetCellState(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

int CGridCtrl::CountFilledRows() const {
    int count = 0;
    // A row from 1 on counts when its first or last column has text; with one column only column 0
    // is checked.
    for (int r = 1; r < m_nRows; ++r) {
        if (!GetCellText(r, 0).isEmpty() || (m_nCols >= 2 && !GetCellText(r, m_nCols - 1).isEmpty())) ++count;
    }
    return count;
}

namespace {
GridRowRecord recordOf(const CGridCtrl& grid, int row) {
    GridRowRecord record;
    // Always four columns: GetCellText gives empty text for columns the grid does not have.
    for (int c = 0; c < 4; ++c) record[static_cast<std::size_t>(c)] = grid.GetCellText(row, c);
    return record;
}
bool isFilledRow(const CGridCtrl& grid, int row) {
    const int cols = grid.GetColumnCount();
    return !grid.GetCellText(row, 0).isEmpty() || (cols >= 2 && !grid.GetCellText(row, cols - 1).isEmpty());
}
}  // namespace

bool CGridCtrl::CopyRowsToRecords(std::vector<GridRowRecord>& records) const {
    // Appends to records without clearing them; true when at least one row was added.
    bool copied = false;
    for (int r = 1; r < m_nRows; ++r) {
        if (!isFilledRow(*this, r)) continue;
        records.push_back(recordOf(*this, r));
        copied = true;
    }
    return copied;
}

bool CGridCtrl::CopySelectedRowToRecord(GridRowRecord& record) const {
    const int row = GetSelectedRow();
    // Rows below 1 and rows with no text give false and leave record as it was.
    if (row < 1 || !isFilledRow(*this, row)) return false;
    record = recordOf(*this, row);
    return true;
}

// --- Notifications ---

int CGridCtrl::SendNotify(int code, int row, int col) {
    // Without a callback, or during destruction, 0 is returned.
    if (!m_notify || m_bDestroying) return 0;
    return m_notify(GridNotifyRecord{this, code, row, col});
}

// --- Looks and window messages ---

void CGridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
    // Scroll ranges are rebuilt only when drawing is allowed again and asked for; a refresh is
    // requested either way.
    m_bAllowDraw = allow;
    if (allow && resetScrollBars) ResetScrollBars();
    Refresh();
}

QFont CGridCtrl::GetFont() const {
    // The grid's font is the plain default cell's font.
    return m_cellDefault.GetFont();
}

COLORREF CGridCtrl::SystemColour(QPalette::ColorRole role) const {
    // Colours come from the Active group whatever the widget's state, converted to COLORREF.
    return ToColorRef(palette().color(QPalette::Active, role));
}

void CGridCtrl::ReadSystemColours() {
    // Cached so OnSysColorChange can tell which default colours still follow the palette.
    m_crWindowText = SystemColour(QPalette::Text);
    m_crWindowColour = SystemColour(QPalette::Base);
    m_cr3DFace = SystemColour(QPalette::Button);
    m_crShadow = SystemColour(QPalette::Dark);
}

void CGridCtrl::OnSysColorChange() {
    // Default colours still equal to the cached text or base colour follow the new palette;
    // colours set to anything else stay. The cache is refreshed only afterwards, since the
    // comparison needs the old values.
    CGridDefaultCell* defaults[] = {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef,
                                    &m_cellFixedRowColDef};
    const COLORREF text = SystemColour(QPalette::Text);
    const COLORREF window = SystemColour(QPalette::Base);
    for (CGridDefaultCell* def : defaults) {
        if (def->GetTextColour() == m_crWindowText) def->SetTextColour(text);
        if (def->GetBackColour() == m_crWindowColour) def->SetBackColour(window);
    }
    ReadSystemColours();
}

void CGridCtrl::OnSetFont(const QFont& font) {
    CGridDefaultCell* defaults[] = {&m_cellDefault, &m_cellFixedColDef, &m_cellFixedRowDef,
                                    &m_cellFixedRowColDef};
    // Every default cell takes the font and re-measures its margin and default size; existing row
    // heights and column widths stay.
    for (CGridDefaultCell* def : defaults) def->SetFont(&font);
    Refresh();
}

void CGridCtrl::changeEvent(QEvent* event) {
    // The base handler runs first; a palette change re-colours the defaults, and a font change
    // passes the new font to them.
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) OnSysColorChange();
    if (event->type() == QEvent::FontChange) OnSetFont(font());
}

void CGridCtrl::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // A grid shaped before its dialog laid it out gets its ranges for the size
    // it is first shown at; later resizes keep them.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        ResetScrollBars();
    }
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
    // The scroll ranges stay as they are: they follow the contents, not the size.
    if (m_bInResize) return;
    m_bInResize = true;
    StopEditing();
    QAbstractScrollArea::resizeEvent(event);
    m_bInResize = false;
}

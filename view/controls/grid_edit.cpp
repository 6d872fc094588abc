// CGridCtrl: in-place editing of a cell.
#include "controls/grid_ctrl.h"

#include "controls/in_place_edit.h"

// Opens the cell's own in-place editor only when the cell exists, the grid is editable and the
// cell is not read-only. It scrolls first because the edit rectangle is taken from the cell's
// position on screen. A negative answer to the begin-edit notification cancels the edit.
void CGridCtrl::BeginCellEdit(int row, int col, QPoint point, unsigned nChar) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !m_bEditable || cell->IsReadOnly()) return;
    ScrollCellIntoView(row, col);
    GridRect rect;
    if (!IsCellVisible(row, col) || !GetCellRect(row, col, &rect)) return;
    if (SendNotify(GridNotifyCode::kBeginLabelEdit, row, col) < 0) return;
    // The owner's answer may have changed the grid.
    cell = GetCell(row, col);
    if (!cell) return;
    m_idCurrentCell = CCellID(row, col);
    m_idEditCell = CCellID(row, col);
    cell->Edit(row, col, rect, point, kInPlaceEditId, nChar);
}

bool CGridCtrl::CheckEditedText(int row, int col, const QString& text) {
    CGridCellBase* cell = GetCell(row, col);
    return cell && cell->CheckEditedText(text);
}

// The new text is stored before it is checked and notified, so the cell's check and the owner both
// see it. If either rejects it, the old text is put back. OnEndEdit runs even when the text did
// not change.
void CGridCtrl::FinishCellEdit(int row, int col, const QString& text) {
    CGridCellBase* cell = GetCell(row, col);
    if (!cell) return;
    const QString old = cell->GetText();
    if (text != old) {
        SetCellText(row, col, text);
        bool keep = CheckEditedText(row, col, text);
        if (keep) {
            keep = SendNotify(GridNotifyCode::kEndLabelEdit, row, col) >= 0;
            if (keep) RedrawCell(row, col);
        }
        if (!keep) SetCellText(row, col, old);
    }
    if ((cell = GetCell(row, col))) cell->OnEndEdit();
}

void CGridCtrl::StopEditing() {
    // The current cell is the edited one, unless the owner moved it since.
    const CCellID cells[] = {m_idCurrentCell, m_idEditCell};
    for (const CCellID& id : cells)
        if (CGridCellBase* cell = GetCell(id.row, id.col); cell && cell->IsEditing()) cell->EndEdit();
}

// A Tab, or a key in the page-up to down range, that ends an edit moves the current cell as a key
// press would. It then opens a new edit on wherever the current cell ends up, passing that key on.
int CGridCtrl::OnEndInPlaceEdit(const GridDisplayInfo& info) {
    if (m_bDestroying) return 0;
    if (m_idEditCell == CCellID(info.row, info.col)) m_idEditCell = {};
    FinishCellEdit(info.row, info.col, info.text);
    const unsigned key = info.param;
    if (key == GridKey::kTab || (key >= GridKey::kPageUp && key <= GridKey::kDown)) {
        HandleKey(key, false);
        BeginCellEdit(m_idCurrentCell.row, m_idCurrentCell.col, QPoint(-1, -1), key);
    }
    return 0;
}

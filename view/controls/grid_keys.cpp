// CGridCtrl: keys move the current cell under the owner's rules; a committed
// input-method character opens an in-place edit.
#include "controls/grid_ctrl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {
// Maps the keys the grid moves by to its own codes, and any other key to 0. Backtab is reported as
// a shifted Tab, so Shift+Tab reaches HandleKey the same way whichever form Qt delivers.
unsigned keyCodeOf(const QKeyEvent* e, bool* shift) {
    *shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
        case Qt::Key_Up:
            return GridKey::kUp;
        case Qt::Key_Down:
            return GridKey::kDown;
        case Qt::Key_Left:
            return GridKey::kLeft;
        case Qt::Key_Right:
            return GridKey::kRight;
        case Qt::Key_Tab:
            return GridKey::kTab;
        case Qt::Key_Backtab:
            *shift = true;
            return GridKey::kTab;
        default:
            return 0;
    }
}
}  // namespace

// Only arrow presses watched on another object are handed over, as a new event carrying the same
// key and modifiers. Presses watched on the grid itself, and key releases, return false and go
// their usual way.
bool CGridCtrl::TakeArrowKey(QObject* watched, QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            break;
        default:
            return false;
    }
    if (watched == this || key->type() != QEvent::KeyPress) return false;
    QKeyEvent copy(key->type(), key->key(), key->modifiers());
    QCoreApplication::sendEvent(this, &copy);
    return true;
}

// Keys without a grid code, and moves that HandleKey refuses or passes on, are ignored so that Qt
// passes them on to the parent widget.
void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    bool shift = false;
    const unsigned key = keyCodeOf(event, &shift);
    if (key == 0 || !HandleKey(key, shift)) {
        // Default handling: nothing of the grid's own.
        event->ignore();
        return;
    }
    event->accept();
}

// Returns true when the key is used up, even when nothing moved. Returns false when there is no
// valid current cell or the main window is busy.
bool CGridCtrl::HandleKey(unsigned key, bool shift) {
    CCellID current = m_idCurrentCell;
    if (!IsValid(current) || (m_busy && m_busy())) return false;
    const bool funcTest = m_OwnerRole == GridOwnerRole::FunctionTest;
    // Outside the function-test grid, a key pressed on an empty current cell is swallowed without
    // any move.
    if (!funcTest && GetCellText(current.row, current.col).isEmpty()) return true;

    CCellID target = current;
    bool vertical = false, wrapped = false;
    const bool tab = key == GridKey::kTab;
    bool passOn = false;  // Tab that does not wrap also goes to the default handling
    if (key == GridKey::kDown) {
        vertical = true;
        // The saved-connections grid moves four rows at a time. For example, Down from row 5
        // targets row 9, and is swallowed when that is past the last row. Up from row 4 gives row
        // 0, which is refused because it must stay above 0.
        if (m_OwnerRole == GridOwnerRole::SavedConnections) {
            target.row = current.row + 4;
            if (target.row >= m_nRows) return true;
        } else {
            // Other grids step to the next row with a positive height, so hidden rows are skipped.
            // When no such row exists, the target stays unchanged.
            for (int r = current.row + 1; r < m_nRows; ++r)
                if (GetRowHeight(r) > 0) {
                    target.row = r;
                    break;
                }
        }
    } else if (key == GridKey::kUp) {
        vertical = true;
        if (m_OwnerRole == GridOwnerRole::SavedConnections) {
            target.row = current.row - 4;
            if (target.row <= 0) return true;
        } else {
            for (int r = current.row - 1; r >= m_nFixedRows; --r)
                if (GetRowHeight(r) > 0) {
                    target.row = r;
                    break;
                }
        }
    } else if (key == GridKey::kRight || (tab && !shift)) {
        // In the service report, Right or Tab from columns 0 to 2 jumps to column 3; from column 3
        // on, the target stays put. Left or Shift+Tab goes back three columns, for example 3 to 0,
        // and is swallowed below 0.
        if (m_OwnerRole == GridOwnerRole::ServiceReport) {
            target.col = current.col <= 2 ? 3 : current.col;
            if (target.col >= m_nCols) return true;
        } else {
            int col = current.col + 1;
            // Tab on the last column wraps to the first non-fixed column of the next visible row.
            // Zero-width columns are then skipped from there.
            if (tab && current.col == m_nCols - 1 && current.row < m_nRows - 1) {
                for (int r = current.row + 1; r < m_nRows; ++r)
                    if (GetRowHeight(r) > 0) {
                        target.row = r;
                        col = m_nFixedCols;
                        wrapped = true;
                        break;
                    }
            }
            // A Tab that did not wrap makes HandleKey return false, so the default handling sees
            // the key too.
            passOn = tab && !wrapped;
            while (col < m_nCols && GetColumnWidth(col) <= 0) ++col;
            if (col < m_nCols) target.col = col;
        }
    } else if (key == GridKey::kLeft || tab) {
        if (m_OwnerRole == GridOwnerRole::ServiceReport) {
            target.col = current.col - 3;
            if (target.col < 0) return true;
        } else {
            int col = current.col - 1;
            if (tab && current.col == m_nFixedCols && current.row > m_nFixedRows) {
                for (int r = current.row - 1; r >= m_nFixedRows; --r)
                    if (GetRowHeight(r) > 0) {
                        target.row = r;
                        col = m_nCols - 1;
                        wrapped = true;
                        break;
                    }
            }
            passOn = tab && !wrapped;
            while (col >= m_nFixedCols && GetColumnWidth(col) <= 0) --col;
            if (col >= m_nFixedCols) target.col = col;
        }
    } else {
        return false;
    }

    // When nothing moved, the key counts as used unless it is a Tab being passed on.
    if (target == current) return !passOn;
    // Only vertical moves send the item-changing notification, and they send it before the move.
    if (vertical) SendNotify(GridNotifyCode::kItemChanging, target.row, target.col);

    bool hStep = false, vStep = false;
    // For an off-screen target, the grid first scrolls one line in the key's direction. A wrapped
    // Tab scrolls one row and also puts the horizontal bar at its start, or at its end for
    // Shift+Tab. The end-scroll codes follow once the cell is in view.
    if (!IsCellVisible(target.row, target.col)) {
        if (key == GridKey::kDown) {
            OnVScroll(ScrollCode::kLineDown);
            vStep = true;
        } else if (key == GridKey::kUp) {
            OnVScroll(ScrollCode::kLineUp);
            vStep = true;
        } else if (key == GridKey::kRight) {
            OnHScroll(ScrollCode::kLineDown);
            hStep = true;
        } else if (key == GridKey::kLeft) {
            OnHScroll(ScrollCode::kLineUp);
            hStep = true;
        } else if (wrapped) {
            OnVScroll(shift ? ScrollCode::kLineUp : ScrollCode::kLineDown);
            SetScrollPosition(0, shift ? m_nHScrollMax : 0);
            vStep = true;
        } else {
            OnHScroll(shift ? ScrollCode::kLineUp : ScrollCode::kLineDown);
            hStep = true;
        }
        ScrollCellIntoView(target.row, target.col);
        Refresh();
    }
    ScrollCellIntoView(target.row, target.col);
    if (hStep) OnHScroll(ScrollCode::kEndScroll);
    if (vStep) OnVScroll(ScrollCode::kEndScroll);
    // Scrolling has already happened, but the current cell moves only onto a filled cell, except
    // in the function-test grid.
    if (funcTest || !GetCellText(target.row, target.col).isEmpty()) m_idCurrentCell = target;
    return !passOn;
}

// The event is always accepted. Nothing opens while Control is held or a mouse mode is set.
// Otherwise each committed character other than Escape opens an edit on the current cell, with
// that character passed to it.
void CGridCtrl::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    event->accept();
    if (commit.isEmpty() || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) ||
        m_MouseMode != GridMouseMode::kNone)
        return;
    for (const char32_t ch : commit.toUcs4()) {
        if (ch == GridKey::kEscape) continue;
        BeginCellEdit(m_idCurrentCell.row, m_idCurrentCell.col, QPoint(-1, -1), static_cast<unsigned>(ch));
    }
}

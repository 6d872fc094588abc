/*
 * Implements the in-cell digit editor. The constructor shows it, takes focus and replays the key
 * that started editing as a posted key event. Key handling decides whether a key is typed, ends
 * the edit, or is swallowed. Every way out (Escape, navigation keys, focus loss) goes through
 * EndEdit, which reports once to the grid through OnEndInPlaceEdit and then schedules the widget's
 * deletion.
 */
#include "controls/in_place_edit.h"

#include "controls/grid_ctrl.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

// Maps the navigation keys to the grid's key codes; 0 means "not a navigation key", and
// keyPressEvent uses it as false.
unsigned keyCodeOf(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageUp:
            return GridKey::kPageUp;
        case Qt::Key_PageDown:
            return GridKey::kPageDown;
        case Qt::Key_Left:
            return GridKey::kLeft;
        case Qt::Key_Up:
            return GridKey::kUp;
        case Qt::Key_Right:
            return GridKey::kRight;
        case Qt::Key_Down:
            return GridKey::kDown;
        default:
            return 0;
    }
}

// A key event that types ch, posted so that it arrives after the editor is set up.
void postChar(QObject* target, unsigned ch) {
    // The text is the single code point ch. For printable ASCII the key is the upper-case
    // character, which matches Qt's key codes for letters. Backspace is sent with empty text so
    // that it deletes rather than types.
    const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1);
    int key = Qt::Key_unknown;
    if (ch == GridKey::kBack)
        key = Qt::Key_Backspace;
    else if (ch >= 0x20 && ch < 0x7F)
        key = QChar(static_cast<char16_t>(ch)).toUpper().unicode();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier,
                                                      ch == GridKey::kBack ? QString() : text));
}

}  // namespace

// Exiting on arrows is on for every start except the mouse, so keyboard-started edits move on
// through the grid with the arrow keys.
CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, const QRect& rect, Qt::Alignment alignment, int id, int row,
                           int col, const QString& text, unsigned nFirstChar)
    : QLineEdit(grid ? grid->viewport() : nullptr),
      m_pGrid(grid),
      m_nId(id),
      m_nRow(row),
      m_nColumn(col),
      m_sInitText(text),
      m_bExitOnArrows(nFirstChar != GridKey::kMouse),
      m_Rect(rect) {
    setObjectName(QStringLiteral("InPlaceEdit"));
    setFrame(true);
    setAlignment(alignment | Qt::AlignVCenter);
    // Together with the validator below, input is limited to at most three decimal digits.
    setMaxLength(3);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    if (grid) setFont(grid->GetFont());
    setGeometry(rect);
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);

    // A mouse or Return start keeps the text and puts the caret at its end.
    if (nFirstChar == GridKey::kMouse || nFirstChar == GridKey::kReturn) {
        setCursorPosition(static_cast<int>(this->text().size()));
        return;
    }
    // A Backspace start keeps the text and then deletes its last character through the posted key.
    if (nFirstChar == GridKey::kBack) {
        setCursorPosition(static_cast<int>(this->text().size()));
        postChar(this, nFirstChar);
        return;
    }
    // Any other start selects all, so a typed character replaces the text. Tab and the codes from
    // GridKey::kSpace to GridKey::kDown only leave the selection; any other code is typed in.
    selectAll();
    if (nFirstChar == GridKey::kTab || (nFirstChar >= GridKey::kSpace && nFirstChar <= GridKey::kDown))
        return;
    postChar(this, nFirstChar);
}

void CInPlaceEdit::TypeChar(unsigned ch) {
    postChar(this, ch);
}

bool CInPlaceEdit::event(QEvent* e) {
    // The editor wants every key: the dialog must not take Tab, Return or
    // Escape away, and Alt+key mnemonics do not fire while editing.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::AltModifier || k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return ||
            k->key() == Qt::Key_Enter) {
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab is caught here before Qt's focus-chain handling can move focus to the next widget;
        // keyPressEvent then swallows it.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (const unsigned key = keyCodeOf(e)) {
        // With Ctrl held the navigation keys leave even in a mouse-started edit; without it they
        // move the caret inside the text.
        if (m_bExitOnArrows || (e->modifiers() & Qt::ControlModifier)) {
            LeaveToGrid(key);
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return;  // neither typed nor an end of the edit
        case Qt::Key_Escape:
            setText(m_sInitText);
            LeaveToGrid(GridKey::kEscape);
            return;
        default:
            break;
    }
    // Alt combinations are neither typed nor passed on.
    if (e->modifiers() & Qt::AltModifier) return;
    QLineEdit::keyPressEvent(e);
    // Only keys that produce text can lengthen the content, so the editor is widened only after
    // those.
    if (!e->text().isEmpty()) WidenToText();
}

void CInPlaceEdit::LeaveToGrid(unsigned key) {
    // Stored as the end code that EndEdit hands to the grid in info.param; it stays 0 when the
    // edit ends by focus loss.
    m_nLastChar = key;
    if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
    // Without an active window the focus does not move; the edit ends all the same.
    EndEdit();
}

void CInPlaceEdit::WidenToText() {
    // The text is measured with a fixed padding string appended. The editor only grows, never past
    // the viewport's right edge: with x = 50 in a 200-pixel viewport it is at most 150 wide.
    const int needed = fontMetrics().horizontalAdvance(text() + QStringLiteral("  _T("));
    if (needed <= width() || !m_pGrid) return;
    const int right = m_pGrid->viewport()->width();
    const int newWidth = std::min(needed, right - x());
    if (newWidth > width()) {
        resize(newWidth, height());
        update();
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e) {
    // Any loss of focus, including the one LeaveToGrid causes, ends the edit.
    QLineEdit::focusOutEvent(e);
    EndEdit();
}

void CInPlaceEdit::EndEdit() {
    // The guard makes EndEdit report only once, even when LeaveToGrid's focus move has already
    // ended the edit through focusOutEvent.
    if (m_bExitingEdit) return;
    m_bExitingEdit = true;
    GridDisplayInfo info;
    info.id = m_nId;
    info.row = m_nRow;
    info.col = m_nColumn;
    info.param = m_nLastChar;
    info.text = text();
    if (m_pGrid) m_pGrid->OnEndInPlaceEdit(info);
    hide();
    // Deleted later instead of at once because EndEdit can run inside this widget's own event
    // handlers.
    deleteLater();
}

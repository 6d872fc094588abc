// The shared records name a member "slots": they come before any Qt header.
#include "core/main_dialog_state.h"

#include "settings/settings_support.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "window/main_window.h"

QString IdName(int id) {
    // 1216 gives "id1216"; MakeControl names each control this way, so it can be found again by
    // its id.
    return QStringLiteral("id%1").arg(id);
}

QMessageBox::StandardButton ShowTextBox(CVarnisDatamatrixDlg& dlg, int textId, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, QWidget* owner) {
    // A null owner falls back to the window's message owner.
    return dlg.prompt().message(owner ? owner : dlg.messageOwner(), dlg.text(textId), dlg.messageTitle(),
                                icon, buttons);
}

bool IsClipboardKey(int key, Qt::KeyboardModifiers m) {
    const bool ctrl = m & Qt::ControlModifier;
    const bool shift = m & Qt::ShiftModifier;
    // Ctrl or Shift with Insert, and Ctrl with C, V or X; other modifiers held alongside do not
    // stop a match.
    return (key == Qt::Key_Insert && (ctrl || shift)) ||
           (ctrl && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X));
}

namespace {
class ClipboardKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Both the key press and the shortcut override carrying the same key are swallowed.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsClipboardKey(key->key(), key->modifiers())) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void GuardEdit(QLineEdit* edit) {
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter is a child of the edit and is deleted along with it.
    edit->installEventFilter(new ClipboardKeyFilter(edit));
}

void SetEditTextColour(QLineEdit* edit, const QColor& colour) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, colour);
    edit->setPalette(p);
}

QColor ReadOnlyGrey() {
    // COLORREF keeps red in the low byte, so 0x99A8AC is red 0xAC, green 0xA8, blue 0x99.
    return QColor(0xAC, 0xA8, 0x99);
}

bool IsUserFocusChange(QEvent* event) {
    // The caller must pass a focus event; the cast is not checked.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

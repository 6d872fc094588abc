/*
 * Decides which key and mouse events a code tab's widgets swallow, and installs that filter on a
 * widget tree; a true result from SwallowCodeTabInput makes the event disappear.
 */
#include "code_tab_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

bool IsClipboardKey(const QKeyEvent* key) {
    const auto mods = key->modifiers();
    // Shift+Insert and Ctrl+Insert count; Insert alone does not.
    if (key->key() == Qt::Key_Insert) return (mods & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    // With Ctrl held, only C, V and X count; no other Ctrl key reaches the platform sequences
    // below.
    if (mods & Qt::ControlModifier)
        return key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_X;
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
           key->matches(QKeySequence::Cut);
}

}  // namespace

bool SwallowCodeTabInput(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int k = key->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Space)
                return true;
            return IsClipboardKey(key);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            // The right button is eaten everywhere, the middle one only on line edits.
            if (button == Qt::RightButton) return true;
            return button == Qt::MiddleButton && qobject_cast<QLineEdit*>(watched) != nullptr;
        }
        default:
            return false;
    }
}

void GuardCodeTabInput(QWidget* w, QObject* filter) {
    w->installEventFilter(filter);
    // Only children that exist now get the filter; widgets added later are not covered.
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->installEventFilter(filter);
        if (auto* edit = qobject_cast<QLineEdit*>(child)) edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

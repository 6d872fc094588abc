#include "window/page_input_gate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTabBar>
#include <algorithm>
#include <iterator>

#include "core/main_dialog_state.h"
#include "services/free_while_busy.h"
#include "window/main_window.h"

namespace {

template <typename T, std::size_t N>
bool OneOf(T value, const T (&values)[N]) {
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

bool IsOperatorInput(QEvent::Type type) {
    static constexpr QEvent::Type kInput[] = {
        QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease,
        QEvent::KeyPress,         QEvent::KeyRelease,          QEvent::Wheel,
        QEvent::Shortcut};
    return OneOf(type, kInput);
}

bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// The combo box whose open list `widget` is part of (the list is a window of its own).
QComboBox* ListOwner(const QWidget* widget) {
    const QWidget* top = widget->window();
    return top->windowType() == Qt::Popup ? qobject_cast<QComboBox*>(top->parentWidget()) : nullptr;
}

// The keys that press or toggle a button; the arrows move a radio button's check.
bool PressesButton(int key) {
    static constexpr int kKeys[] = {Qt::Key_Space, Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter,
                                    Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right};
    return OneOf(key, kKeys);
}

// True when the input is refused; a button held down comes up without its click.
bool Refuse(QWidget* control, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (button && button->isDown()) button->setDown(false);
            return true;
        case QEvent::Wheel:
            // A button takes no wheel: it goes on to what scrolls around it.
            return button == nullptr;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Tab still walks the controls.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
            if (!button) return true;
            if (!PressesButton(key)) return false;
            if (event->type() == QEvent::KeyRelease && button->isDown()) button->setDown(false);
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

PageInputGate::PageInputGate(CVarnisDatamatrixDlg& dlg) : dlg_(dlg) {
    qApp->installEventFilter(this);
}

PageInputGate::~PageInputGate() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool PageInputGate::InPage(const QWidget* control) const {
    for (Panel* page : dlg_.panels().pages())
        if (page->widget()->isAncestorOf(control)) return true;
    return false;
}

QWidget* PageInputGate::GatedControl(QWidget* widget) const {
    QWidget* control = widget;
    if (!IsControl(control)) {
        // An editable combo box's own line edit.
        control = qobject_cast<QComboBox*>(widget->parentWidget());
        if (!control) return nullptr;
    }
    for (const QWidget* w = control; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
        if (IsFreeWhileBusy(*w)) return nullptr;
    return InPage(control) ? control : nullptr;
}

bool PageInputGate::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: all but the operator's
    // input, and all input while the window is free, leave at once.
    if (!IsOperatorInput(event->type()) || !dlg_.state().m_bBusy || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (QComboBox* combo = ListOwner(widget)) {
        if (!GatedControl(combo)) return false;
        // Open from before: it closes, its choice not taken.
        combo->hidePopup();
        return true;
    }
    QWidget* control = GatedControl(widget);
    return control != nullptr && Refuse(control, event);
}

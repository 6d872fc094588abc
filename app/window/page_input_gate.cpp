#include "window/page_input_gate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "core/main_dialog_state.h"
#include "services/free_while_busy.h"
#include "services/view_services.h"
#include "window/main_window.h"
#include "window/window_press_target.h"

namespace {

template <typename T, std::size_t N>
bool OneOf(T value, const T (&values)[N]) {
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

bool IsOperatorInput(QEvent::Type type) {
    static constexpr QEvent::Type kInput[] = {QEvent::MouseButtonPress,   QEvent::MouseButtonDblClick,
                                              QEvent::MouseButtonRelease, QEvent::KeyPress,
                                              QEvent::KeyRelease,         QEvent::Wheel,
                                              QEvent::Shortcut,           QEvent::ContextMenu};
    return OneOf(type, kInput);
}

bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Fields and bars keep their own rules, their own menus included (a field's
// Cut and Paste change only what typing changes anyway).
bool KeepsItsOwnRules(const QWidget* w) {
    for (; w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QAbstractSlider*>(w))
            return true;
    return false;
}

bool IsFreeOrInFreeParent(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
        if (IsFreeWhileBusy(*w)) return true;
    return false;
}

// The list marked refused while busy (the configuration tree) that `widget`
// is, or whose viewport it is: its clicks and keys would move the selection,
// and the commands follow the selection.
QAbstractItemView* RefusedList(QWidget* widget) {
    auto* list = qobject_cast<QAbstractItemView*>(widget);
    if (list == nullptr && widget->parentWidget() != nullptr) {
        list = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        if (list != nullptr && list->viewport() != widget) list = nullptr;
    }
    return list != nullptr && IsRefusedWhileBusy(*list) ? list : nullptr;
}

// The combo box whose open list `widget` is part of (the list is a window of its own).
QComboBox* ListOwner(const QWidget* widget) {
    const QWidget* top = widget->window();
    return top->windowType() == Qt::Popup ? qobject_cast<QComboBox*>(top->parentWidget()) : nullptr;
}

// The open menu `widget` is part of, when a page made it (its parent is in the page).
QMenu* MenuOf(const QWidget* widget) {
    auto* menu = qobject_cast<QMenu*>(widget->window());
    return menu != nullptr && menu->parentWidget() != nullptr ? menu : nullptr;
}

// The keys that press or toggle a button; the arrows move a radio button's check.
bool PressesButton(int key) {
    static constexpr int kKeys[] = {Qt::Key_Space, Qt::Key_Select, Qt::Key_Return, Qt::Key_Enter,
                                    Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right};
    return OneOf(key, kKeys);
}

bool IsRightButton(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
        default:
            return false;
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

bool PageInputGate::InPageOrPicture(const QWidget* widget) const {
    if (InPage(widget)) return true;
    const auto& view = dlg_.panels().imageView;
    QWidget* picture = view ? view->widget() : nullptr;
    return picture != nullptr && (picture == widget || picture->isAncestorOf(widget));
}

QWidget* PageInputGate::GatedControl(QWidget* widget) const {
    if (QAbstractItemView* list = RefusedList(widget)) return list;
    QWidget* control = widget;
    if (!IsControl(control)) {
        // An editable combo box's own line edit.
        control = qobject_cast<QComboBox*>(widget->parentWidget());
        if (!control) return nullptr;
    }
    if (IsFreeOrInFreeParent(control)) return nullptr;
    return InPage(control) || IsRefusedWhileBusy(*control) ? control : nullptr;
}

bool PageInputGate::Refuse(QWidget* control, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    // Only a button the operator pressed while the window was free comes up:
    // one a page draws held down (a pending mark) stays so.
    const auto comeUp = [&] {
        if (button && button == pressedWhileFree_ && button->isDown()) button->setDown(false);
        pressedWhileFree_ = nullptr;
    };
    // A list only scrolls on the wheel, and the release of a press it took
    // while free ends that press (a drag's drop, which waits for the sensor).
    const bool list = qobject_cast<QAbstractItemView*>(control) != nullptr;
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            comeUp();
            return !list;
        case QEvent::Wheel:
            // A button takes no wheel: it goes on to what scrolls around it.
            return button == nullptr && !list;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Tab still walks the controls.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
            if (!button) return true;
            if (!PressesButton(key)) return false;
            if (event->type() == QEvent::KeyRelease) comeUp();
            return true;
        }
        default:
            return true;
    }
}

bool PageInputGate::Refused(QWidget* widget, QEvent* event) {
    if (QComboBox* combo = ListOwner(widget)) {
        if (!GatedControl(combo)) return false;
        // Open from before: it closes, its choice not taken.
        combo->hidePopup();
        return true;
    }
    if (QMenu* menu = MenuOf(widget)) {
        if (!InPageOrPicture(menu->parentWidget()) || IsFreeOrInFreeParent(menu->parentWidget()))
            return false;
        // A page's menu open from before: it closes, its entry not taken.
        if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ContextMenu) return true;
        menu->close();
        return true;
    }
    if (QWidget* control = GatedControl(widget)) return Refuse(control, event);
    // A menu of a page, or of the picture's codes: neither opens.
    if ((event->type() == QEvent::ContextMenu || IsRightButton(event)) && InPageOrPicture(widget) &&
        !KeepsItsOwnRules(widget) && !IsFreeOrInFreeParent(widget))
        return true;
    return false;
}

void PageInputGate::NoteFreeInput(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) pressedWhileFree_ = button;
            return;
        case QEvent::MouseButtonRelease:
            pressedWhileFree_ = nullptr;
            return;
        default:
            return;
    }
}

bool PageInputGate::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: all but the operator's
    // input leave at once.
    if (!IsOperatorInput(event->type())) return false;
    if (!dlg_.state().m_bBusy) {
        NoteFreeInput(watched, event);
        return false;
    }
    if (qobject_cast<QWindow*>(watched) != nullptr) {
        // The press as the platform hands it to the window, before Qt gives
        // the focus to the widget under it: a refused press changes nothing,
        // the focus included. Releases and keys go on to the widget, where
        // the rest of the gate sees them.
        QWidget* target = WindowPressTarget(watched, event);
        return target != nullptr && Refused(target, event);
    }
    if (!watched->isWidgetType()) return false;
    return Refused(static_cast<QWidget*>(watched), event);
}

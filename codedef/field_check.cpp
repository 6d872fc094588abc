#include "field_check.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>

#include "core/main_dialog_state.h"

FieldCheck::FieldCheck(MainDialogState& state, QObject* parent) : QObject(parent), state_(state) {
    connect(qApp, &QApplication::focusChanged, this, &FieldCheck::onFocusChanged);
}

void FieldCheck::watch(QLineEdit* edit, Check check, Exempt exempt) {
    // Edits of code tabs replaced before are gone: their checks go with them.
    std::erase_if(watched_, [](const Watched& w) { return w.edit.isNull(); });
    watched_.push_back(Watched{edit, std::move(check), std::move(exempt)});
}

void FieldCheck::runGuarded(const std::function<void()>& f) {
    if (checking_) return;
    checking_ = true;
    f();
    checking_ = false;
}

bool FieldCheck::isControl(const QWidget* w, int id) {
    const QString name = QStringLiteral("id%1").arg(id);
    for (; w != nullptr; w = w->parentWidget())
        if (w->objectName() == name) return true;
    return false;
}

void FieldCheck::onFocusChanged(QWidget* old, QWidget* now) {
    if (old == nullptr || checking_) return;
    // Replacing the code tab, or leaving the sensor: nothing is checked. The
    // leave flag outlives a disconnect (the reset sets it), so it counts only
    // while the sensor is gone; a confirmed exit hides the window, and a focus
    // that goes nowhere checks nothing anyway.
    if (state_.m_bCodeTabSwitching || (state_.m_bLeaving && !state_.m_bConnected)) return;
    for (const Watched& w : watched_) {
        if (w.edit != old) continue;
        // Another window took the focus (or none has it): nobody left the field.
        if (now == nullptr || now->window() != old->window()) return;
        if (w.exempt && w.exempt(now)) return;
        const Check check = w.check;
        // Qt gives the focus on a press before the press reaches the widget.
        const bool pressing = QGuiApplication::mouseButtons() & Qt::LeftButton;
        runGuarded(check);
        if (pressing && QApplication::focusWidget() != now) DropPressOn(now);
        return;
    }
}

// The check's box was up while the operator let go of the mouse: the box
// took the release, and the press, delivered once the check returns, would
// leave the button down with no release to come (a radio drawn pressed).
void FieldCheck::DropPressOn(QWidget* clicked) {
    dropPressOn_ = clicked;
    qApp->installEventFilter(this);
    // The press is delivered before the event loop runs again.
    QMetaObject::invokeMethod(this, &FieldCheck::StopDropping, Qt::QueuedConnection);
}

void FieldCheck::StopDropping() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    dropPressOn_ = nullptr;
}

bool FieldCheck::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
    if (!watched->isWidgetType() || dropPressOn_.isNull()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != dropPressOn_ && !dropPressOn_->isAncestorOf(widget)) return false;
    StopDropping();
    return true;
}

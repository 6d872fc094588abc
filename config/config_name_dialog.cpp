/*
 * Builds what the name dialogs share: a label above a number combo and a name edit, with an OK and
 * Escape row below. It then watches the application's focus and the keys of the dialog and each
 * child. When the name edit loses the focus to anything but Escape, the name is checked and a
 * message is shown through the manager. checking_ and messageShown_ keep that message and the
 * refocus after it from setting off another check. Subclasses supply OnOK and may widen OnEscape.
 */
#include "config/config_name_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/config_manager.h"
#include "core/config_store.h"
#include "dialogs/title_fit.h"
#include "window/main_window.h"

ConfigNameDialog::ConfigNameDialog(CConfigManager& manager, int editId, int escapeId, int labelId,
                                   QWidget* parent)
    : QDialog(parent), manager_(manager) {
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("id1054"));
    edit_ = new QLineEdit(this);
    // Object names come from the ids the subclass passes, so the new-configuration and rename
    // dialogs name their edit, label and Escape button apart.
    edit_->setObjectName(QStringLiteral("id%1").arg(editId));
    edit_->setMaxLength(kConfigNameLength);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("id%1").arg(labelId));
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("id1"));
    // OK is the default and Escape is never auto-default, so Qt's own Enter handling cannot land
    // on Escape; the event filter makes that choice itself.
    ok_->setDefault(true);
    escape_ = new QPushButton(this);
    escape_->setObjectName(QStringLiteral("id%1").arg(escapeId));
    escape_->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label_, 0, 0, 1, 2);
    grid->addWidget(combo_, 1, 0);
    grid->addWidget(edit_, 1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok_);
    row->addWidget(escape_);
    grid->addLayout(row, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    combo_->setMinimumWidth(60);
    edit_->setMinimumWidth(260);
    // "Download to device: new configuration" is wider than the fields.
    KeepTitleWhole(*this);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
    // A click runs the subclass's escape step before closing, then repaints the tree only if the
    // manager's guarded pointer still holds it.
    connect(escape_, &QPushButton::clicked, this, [this] {
        OnEscape();
        QDialog::reject();
        if (manager_.tree()) manager_.tree()->update();
    });
    // The connection is kept so the destructor can cut it by handle.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &ConfigNameDialog::OnFocusChanged);
    // Key presses reach the focused child first, so the filter sits on the dialog and on each
    // child; this way Enter and Esc are decided before a button or the edit acts on them.
    installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(combo_), static_cast<QWidget*>(edit_),
                       static_cast<QWidget*>(ok_), static_cast<QWidget*>(escape_)})
        w->installEventFilter(this);
}

// QWidget's destructor still hides the dialog and moves the focus: the watch
// must not reach a half-destroyed dialog.
ConfigNameDialog::~ConfigNameDialog() {
    disconnect(focusWatch_);
}

// Each item's data is its slot number. When select matches no item, as -1 does, the first is
// shown: with numbers {3, 5, 9} and select 5, index 1 becomes current.
void ConfigNameDialog::FillNumbers(const std::vector<int>& numbers, int select) {
    combo_->clear();
    for (int n : numbers) combo_->addItem(QString::fromStdU16String(ConfigNumberText(n)), n);
    const int at = combo_->findData(select);
    combo_->setCurrentIndex(at >= 0 ? at : 0);
}

void ConfigNameDialog::CheckMessage(int textId, bool beep, bool selectAll) {
    if (beep) QApplication::beep();
    // messageShown_ stays set after the box closes, until a key clears it, so the focus moves the
    // box causes start no second check; checking_ covers only the box's own lifetime.
    messageShown_ = true;
    checking_ = true;
    manager_.Message(textId);
    checking_ = false;
    edit_->setFocus();
    // The max length keeps the text within kConfigNameLength, so either branch selects the whole
    // name for typing over.
    if (selectAll)
        edit_->selectAll();
    else
        edit_->setSelection(0, kConfigNameLength);
}

void ConfigNameDialog::OnFocusChanged(QWidget* old, QWidget* now) {
    // Runs only when the name edit itself lost the focus on a visible dialog, with no box open and
    // the quiet flag clear.
    if (old != edit_ || checking_ || messageShown_ || !isVisible()) return;
    // Moving to Escape skips the check, so cancelling never meets a message first.
    if (now == escape_) return;
    const std::u16string name = edit_->text().toStdU16String();
    // After an escape the 6038 result is not reported; an empty name is still reported, without a
    // beep.
    if (!escapeFlag_ && CheckRenameName(name, false) == 6038) {
        CheckMessage(6038, true);
        return;
    }
    if (name.empty()) CheckMessage(6034, false);
}

bool ConfigNameDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The box of a check closes with its own Enter; the flag only
                // quiets the focus check until the next key.
                messageShown_ = false;
                // Enter on the focused Escape button clicks it and takes the same cancel path as
                // the mouse, unless enterAlwaysOk_ is set; any other focus goes to OnOK.
                if (focusWidget() == escape_ && !enterAlwaysOk_) {
                    escape_->click();
                    return true;
                }
                OnOK();
                // Consuming the key keeps the default button from firing OnOK a second time.
                return true;
            case Qt::Key_Escape:
                // The quiet flag is set first so that the focus loss caused by closing runs no
                // check.
                messageShown_ = true;
                OnEscape();
                QDialog::reject();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Tab moves the focus on purpose, so the next focus loss is checked again; the key
                // still passes on.
                messageShown_ = false;
                break;
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                if (key->modifiers() & Qt::ShiftModifier) messageShown_ = false;
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ConfigNameDialog::closeEvent(QCloseEvent* event) {
    // A close from the title bar marks the escape but does not call OnEscape.
    escapeFlag_ = true;
    QDialog::closeEvent(event);
}

void ConfigNameDialog::reject() {
    // Any other route into reject runs the subclass's escape step too. The Escape key and button
    // call QDialog::reject directly, so they do not pass here.
    escapeFlag_ = true;
    OnEscape();
    QDialog::reject();
}

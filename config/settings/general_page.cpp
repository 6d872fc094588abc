// The shared records name a member "slots": they come before any Qt header.
#include "core/main_dialog_state.h"

#include "settings/general_page.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/num_spin_ctrl.h"
#include "settings/global_sensor_settings.h"
#include "settings/settings_support.h"
#include "window/main_window.h"

// Builds each control at a fixed position. The two radio pairs each get their own button group,
// and the fail-results edit is paired with a spin control limited to the same 1..100 range that
// CheckFailResults enforces.
CGlobalSettings::CGlobalSettings(CGlobalSensorSettings& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog) {
    setObjectName("CGlobalSettings");
    resize(440, 230);
    const int labelIds[4] = {1039, 1117, 1118, 1224};
    const QRect labelRects[4] = {
        {16, 20, 200, 22}, {16, 70, 200, 22}, {16, 120, 200, 22}, {290, 146, 140, 22}};
    for (int i = 0; i < 4; ++i) labels_[i] = MakeControl<QLabel>(this, labelIds[i], labelRects[i]);
    debounceOn_ = MakeControl<QRadioButton>(this, 1041, {220, 20, 90, 22});
    debounceOff_ = MakeControl<QRadioButton>(this, 1042, {320, 20, 90, 22});
    laserOn_ = MakeControl<QRadioButton>(this, 1043, {220, 70, 90, 22});
    laserOff_ = MakeControl<QRadioButton>(this, 1044, {320, 70, 90, 22});
    // Each pair gets its own QButtonGroup, so debounce and laser are exclusive only within their
    // pair. A click on any of the four buttons marks the general settings as changed in the shared
    // state.
    for (auto pair : {std::pair{debounceOn_, debounceOff_}, std::pair{laserOn_, laserOff_}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
        for (QRadioButton* b : {pair.first, pair.second})
            connect(b, &QRadioButton::clicked, this,
                    [this] { dialog_.window().state().m_SensorInfo.SetGeneralChanged(1); });
    }
    failResults_ = MakeControl<QLineEdit>(this, 1214, {220, 146, 46, 24});
    // Three characters are enough for "100"; anything out of range is caught by CheckFailResults,
    // not here.
    failResults_->setMaxLength(3);
    // Shows the default "1" until FillFromSensorGlobals replaces it.
    failResults_->setText(accepted_);
    GuardEdit(failResults_);
    // Checked once the edit has lost the focus (and dropped its selection),
    // so the value put back stays selected for typing over.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &CGlobalSettings::OnFocusChanged);
    spin_ = MakeControl<CNumSpinCtrl>(this, 1215, {266, 146, 18, 24});
    spin_->setBuddy(failResults_);
    spin_->SetDecimals(0);
    // Whole numbers 1 to 100 in steps of 1, matching the range the check accepts.
    spin_->SetRangeAndStep(1, 100, 1);
}

CGlobalSettings::~CGlobalSettings() {
    // QWidget's destructor still moves the focus off the edit; no check then.
    disconnect(focusWatch_);
}

void CGlobalSettings::LoadLanguageTexts() {
    CVarnisDatamatrixDlg& dlg = dialog_.window();
    const int ids[4] = {7800, 7801, 7830, 7831};
    for (int i = 0; i < 4; ++i) labels_[i]->setText(dlg.text(ids[i]));
    debounceOn_->setText(dlg.text(7802));
    // Both pairs share their texts: 7802 for the On buttons and 7803 for the Off buttons.
    laserOn_->setText(dlg.text(7802));
    debounceOff_->setText(dlg.text(7803));
    laserOff_->setText(dlg.text(7803));
}

// Any stored value other than 1 checks the Off button. The general-changed flag is cleared at the
// end, so loading values does not count as an edit.
void CGlobalSettings::FillFromSensorGlobals() {
    MainDialogState& s = dialog_.window().state();
    const SensorGlobalSettings& g = s.m_SensorGlobalRecords.general;
    (g.DebouncedTrigger == 1 ? debounceOn_ : debounceOff_)->setChecked(true);
    (g.LaserMode == 1 ? laserOn_ : laserOff_)->setChecked(true);
    // Records the loaded value as accepted, so a later refused entry goes back to it.
    accepted_ = QString::number(g.FailResultsToSave);
    failResults_->setText(accepted_);
    spin_->SetPositionFromValue(g.FailResultsToSave);
    s.m_SensorInfo.SetGeneralChanged(0);
}

void CGlobalSettings::Store() {
    SensorGlobalSettings& g = dialog_.window().state().m_SensorGlobalRecords.general;
    g.DebouncedTrigger = debounceOn_->isChecked() ? 1 : 0;
    g.LaserMode = laserOn_->isChecked() ? 1 : 0;
    // Stores accepted_ rather than the edit's current text, so only a value that passed
    // CheckFailResults reaches the record.
    g.FailResultsToSave = accepted_.toInt();
}

void CGlobalSettings::EnableControls(bool enable) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{debounceOn_, debounceOff_, laserOn_, laserOff_, failResults_})
        w->setEnabled(enable);
}

bool CGlobalSettings::CheckFailResults() {
    // Pressing Escape or closing the dialog skips the check, so cancelling is never blocked by
    // message 6014.
    if (dialog_.escapeHasFocus() || dialog_.closing()) return true;
    bool ok = false;
    const int value = failResults_->text().toInt(&ok);
    // For example "0", "101" and "abc" are refused, while "42" is accepted.
    if (!ok || value < 1 || value > 100) {
        ShowTextBox(dialog_.window(), 6014, QMessageBox::Warning, QMessageBox::Ok, &dialog_);
        failResults_->setFocus();
        failResults_->setText(accepted_);
        failResults_->selectAll();
        // The tab control reads this mark and brings this page back instead of showing the tab the
        // user clicked.
        errorMark_ = true;
        return false;
    }
    // Normalises the text: "007" is accepted as "7".
    accepted_ = QString::number(value);
    errorMark_ = false;
    dialog_.window().state().m_SensorInfo.SetGeneralChanged(1);
    return true;
}

// Another window taking the focus (a box, the window deactivated) leaves nobody.
void CGlobalSettings::OnFocusChanged(QWidget* old, QWidget* now) {
    // The check runs only when the focus moves from the edit to another widget in the same window.
    // checking_ stops the message box's own focus change from starting a second check.
    if (old != failResults_ || checking_ || now == nullptr || now->window() != old->window()) return;
    checking_ = true;
    CheckFailResults();
    checking_ = false;
}

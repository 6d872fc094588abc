/*
 * Builds and drives the code tab shared by the one-dimensional bar code types: five numeric edit
 * and spin rows, an Automatic height box, a reading direction list and, with the extended
 * configuration, the composite component list and its separator. Each row's limits, reset value
 * and warning come from kFieldDefs, and fields_ holds the accepted value that DataToControls shows
 * and ControlsToData reads back. ShowCodeData and ShowCompositeSettings copy
 * m_Configuration.barCode into the controls with showing_ raised, so the change handlers stay
 * quiet. ValidateInput and then SendCodeData write the values back and post the sensor command,
 * while UpdateEnabling picks the usable rows from the code type's flags.
 */
#include "config_code_def_tab3_pharma_etc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "code_tab_keys.h"
#include "controls/num_spin_ctrl.h"
#include "core/code_types.h"
#include "core/control_chars.h"
#include "core/main_dialog_state.h"
#include "dots_button.h"
// Qt's keyword macro `slots` must not meet the quality record's member.
#pragma push_macro("slots")
#undef slots
#include "core/misc_checks.h"
#pragma pop_macro("slots")
#include "core/sensor_command.h"
#include "field_check.h"
#include "output/ascii_dlg.h"
#include "records/barcode_quality_params.h"
#include "records/extract_bar_code.h"
#include "tab_edits.h"
#include "window/main_window.h"

namespace {

// One row of the tab: widget ids, the accepted range and spin step, the decimals shown, the edit's
// length limit, the warning shown on a bad value, and the value the row starts with and is reset
// to by ValidateInput.
struct FieldDef {
    int editId, spinId, labelId;
    double min, max, step;
    int decimals, limit, messageId;
    double initial;
};
// Minimum and maximum width, height, minimum and maximum characters.
constexpr FieldDef kFieldDefs[] = {
    {1225, 1226, 7081, 1.5, 10.0, 0.1, 1, 4, 9894, 2.0}, {1223, 1224, 7080, 4.0, 60.0, 0.1, 1, 4, 9896, 8.0},
    {1229, 1230, 7082, 8, 64, 1, 0, 2, 9897, 8},         {1214, 1185, 7127, 0, 5000, 1, 0, 4, 9898, 0},
    {1216, 1186, 7128, 0, 5000, 1, 0, 4, 9899, 5000},
};
// Stored as element_height_min while Automatic is ticked; any other stored value is a manual
// height.
constexpr int kAutomaticHeight = -1;

// Relies on the Field order: WidthMin (0) and WidthMax (1) are the only decimal rows, so they get
// the point filter instead of the digits validator.
bool IsWidth(int f) {
    return f <= 1;
}

}  // namespace

CConfigCodeDefTab3PharmaEtc::CConfigCodeDefTab3PharmaEtc(CodeDefinitionContext& ctx, int codeType,
                                                         QWidget* parent)
    : CodeTab(ctx, parent), codeType_(codeType) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(5);
    auto label = [this](int textId) {
        auto* l = new QLabel(this);
        l->setProperty("textId", textId);
        return l;
    };
    // Grid rows: the widths take rows 0 and 1 and the height row 2, the Automatic box takes row 3
    // (Height + 1), so the character counts move down to rows 4 and 5; direction, composite and
    // separator then sit at kFields + 1 to kFields + 3, that is rows 6, 7 and 8, and row 9
    // stretches.
    for (int f = 0; f < kFields; ++f) {
        const FieldDef& d = kFieldDefs[f];
        FieldInfo& info = fields_[static_cast<std::size_t>(f)];
        info.edit = new QLineEdit(this);
        info.edit->setObjectName(QStringLiteral("id%1").arg(d.editId));
        info.edit->setMaxLength(d.limit);
        info.edit->setFixedWidth(48);
        // Height and counts accept digits only; the width rows need a point and are filtered in
        // FilterWidth instead.
        if (!IsWidth(f))
            info.edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), info.edit));
        info.spin = new CNumSpinCtrl(this);
        info.spin->setObjectName(QStringLiteral("id%1").arg(d.spinId));
        info.spin->setBuddy(info.edit);
        info.spin->SetDecimals(d.decimals);
        info.spin->SetRangeAndStep(d.min, d.max, d.step);
        info.label = label(d.labelId);
        info.min = d.min;
        info.max = d.max;
        // value is the accepted data and reset the value ValidateInput falls back to; both start
        // at the table's initial value, for example 5000 for the maximum characters.
        info.value = info.reset = d.initial;
        info.messageId = d.messageId;
        info.decimals = d.decimals;
        const int row = f > Height ? f + 1 : f;  // "Automatic" under the height
        grid->addWidget(info.label, row, 0);
        grid->addWidget(info.edit, row, 1);
        grid->addWidget(info.spin, row, 2);
    }
    automatic_ = new QCheckBox(this);
    automatic_->setObjectName(QStringLiteral("id1227"));
    automatic_->setProperty("textId", 7083);
    grid->addWidget(automatic_, Height + 1, 1, 1, 3);

    direction_ = new QComboBox(this);
    direction_->setObjectName(QStringLiteral("id1219"));
    composite_ = new QComboBox(this);
    composite_->setObjectName(QStringLiteral("id1247"));
    // Three empty items in each list, so indexes 0 to 2 exist from the start; LoadLanguageTexts
    // gives them their texts.
    for (QComboBox* list : {direction_, composite_})
        for (int i = 0; i < 3; ++i) list->addItem(QString());
    directionLabel_ = label(7084);
    compositeLabel_ = label(20004);
    separatorLabel_ = label(20005);
    grid->addWidget(directionLabel_, kFields + 1, 0);
    grid->addWidget(direction_, kFields + 1, 1, 1, 3);
    grid->addWidget(compositeLabel_, kFields + 2, 0);
    grid->addWidget(composite_, kFields + 2, 1, 1, 3);
    separator_ = new QLineEdit(this);
    separator_->setObjectName(QStringLiteral("id1250"));
    separator_->setMaxLength(4);
    separator_->setFixedWidth(48);
    separatorButton_ = new QPushButton(this);
    separatorButton_->setObjectName(QStringLiteral("id1251"));
    SetDotsPicture(separatorButton_, ctx_.dlg.resources().picturePath(96));
    separatorButton_->setFixedWidth(32);
    grid->addWidget(separatorLabel_, kFields + 3, 0);
    grid->addWidget(separator_, kFields + 3, 1);
    grid->addWidget(separatorButton_, kFields + 3, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(kFields + 4, 1);

    // The composite choice belongs to the extended configuration.
    const bool extended = ctx_.state().m_bExtendedConfig != 0;
    // Hidden rather than disabled: UpdateEnabling only changes enabling, so without the extended
    // configuration these stay out of sight whatever the code type.
    for (QWidget* w : std::initializer_list<QWidget*>{compositeLabel_, composite_, separatorLabel_,
                                                      separator_, separatorButton_})
        w->setVisible(extended);

    // Every control except the labels takes focus by both tab and click.
    for (QWidget* w : findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(w)) w->setFocusPolicy(Qt::StrongFocus);
    direction_->setCurrentIndex(0);
    for (int f = 0; f < kFields; ++f) {
        const Field field = static_cast<Field>(f);
        // Each edit's leave check is CheckField for its row; the predicate passed with it tests
        // the widget that focus moves to against control 1027.
        ctx_.check.watch(
            fields_[f].edit, [this, field] { CheckField(field); },
            [](QWidget* to) { return FieldCheck::isControl(to, 1027); });
        // Width edits mark the change from FilterWidth; the other edits and the direction list are
        // marked through MarkChangesOf below.
        if (IsWidth(f))
            connect(fields_[f].edit, &QLineEdit::textChanged, this, [this, field] { FilterWidth(field); });
    }
    MarkChangesOf({edit(Height), edit(CharsMin), edit(CharsMax), direction_});
    // Ticking Automatic greys the height edit and spin but keeps their value, so it is still there
    // when the box is unticked.
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) {
        edit(Height)->setEnabled(!on);
        spin(Height)->setEnabled(!on);
    });
    // Only user choices reach OnCompositeChanged, because ShowCompositeSettings and
    // LoadLanguageTexts set the index with showing_ raised.
    connect(composite_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showing_) OnCompositeChanged(index);
    });
    connect(separator_, &QLineEdit::textEdited, this, [this] { OnSeparatorEdited(); });
    connect(separatorButton_, &QPushButton::clicked, this, [this] { OnSeparatorButton(); });
    GuardCodeTabInput(this, this);
    // The edits show the table's initial values until ShowCodeData brings in the configuration.
    DataToControls();
    UpdateEnabling(true);
}

CConfigCodeDefTab3PharmaEtc::~CConfigCodeDefTab3PharmaEtc() = default;

std::uint8_t CConfigCodeDefTab3PharmaEtc::family() const {
    return CODE_FLAG_BARCODE;
}

bool CConfigCodeDefTab3PharmaEtc::eventFilter(QObject* watched, QEvent* event) {
    // The shared input guard sees every watched event first; what it swallows never reaches the
    // base class.
    if (SwallowCodeTabInput(watched, event)) return true;
    return CodeTab::eventFilter(watched, event);
}

void CConfigCodeDefTab3PharmaEtc::LoadLanguageTexts() {
    // showing_ keeps the composite list's signal from counting as a user change while its texts
    // are replaced, and both selections are saved and set back around the renaming.
    showing_ = true;
    for (QLabel* l : findChildren<QLabel*>()) l->setText(ctx_.text(l->property("textId").toInt()));
    automatic_->setText(ctx_.text(7083));
    setWindowTitle(ctx_.text(1055));
    const int direction = direction_->currentIndex();
    const int composite = composite_->currentIndex();
    for (int i = 0; i < 3; ++i) {
        // The text ids are consecutive: direction items use 7085 to 7087 and composite items use
        // 20006 to 20008.
        direction_->setItemText(i, ctx_.text(7085 + i));
        composite_->setItemText(i, ctx_.text(20006 + i));
    }
    direction_->setCurrentIndex(direction);
    composite_->setCurrentIndex(composite);
    showing_ = false;
}

QString CConfigCodeDefTab3PharmaEtc::FieldText(Field f, double v) const {
    // Widths keep one decimal, so 2 shows as "2.0"; the other rows are whole numbers, so 12.7
    // shows as "12".
    return IsWidth(f) ? QString::number(v, 'f', 1) : QString::number(static_cast<int>(v));
}

double CConfigCodeDefTab3PharmaEtc::FieldValue(Field f) const {
    // Widths read the leading number of the text, so "2.5" gives 2.5; the other rows read an
    // integer.
    return IsWidth(f) ? readLeadingNumber(edit(f)->text()) : EditInt(edit(f));
}

void CConfigCodeDefTab3PharmaEtc::SetField(Field f, double v) {
    fields_[f].value = v;
    // The previous showing_ is restored, not cleared, so a call from ShowCodeData leaves that
    // method's flag raised.
    const bool was = showing_;
    showing_ = true;
    edit(f)->setText(FieldText(f, v));
    showing_ = was;
}

void CConfigCodeDefTab3PharmaEtc::DataToControls() {
    for (int f = 0; f < kFields; ++f) SetField(static_cast<Field>(f), fields_[f].value);
}

void CConfigCodeDefTab3PharmaEtc::ControlsToData() {
    // An empty edit keeps the last accepted value instead of reading as zero.
    for (int f = 0; f < kFields; ++f)
        if (!fields_[f].edit->text().isEmpty()) fields_[f].value = FieldValue(static_cast<Field>(f));
}

// One point at most and nothing but digits and the point; typing marks the change.
void CConfigCodeDefTab3PharmaEtc::FilterWidth(Field f) {
    // setText below fires textChanged again; this flag stops the nested call from filtering and
    // marking a second time.
    if (filtering_) return;
    const QString kept = DigitsAndOnePoint(edit(f)->text());
    if (kept != edit(f)->text()) {
        filtering_ = true;
        edit(f)->setText(kept);
        filtering_ = false;
        edit(f)->setCursorPosition(static_cast<int>(kept.size()));
    }
    MarkChanged();
}

// A value inside the row's range is accepted into fields_ and clears the pending error. An empty
// or out-of-range text shows the row's warning and brings back the last accepted value. For
// example, with the minimum width at 2.0, typing "12" exceeds 10.0, so warning 9894 appears and
// the edit shows "2.0" again, focused and selected.
void CConfigCodeDefTab3PharmaEtc::CheckField(Field f) {
    FieldInfo& info = fields_[f];
    const double remembered = info.value;
    const bool empty = edit(f)->text().isEmpty();
    const double v = empty ? remembered : FieldValue(f);
    if (!empty && v >= info.min && v <= info.max) {
        info.value = v;
        errorPending_ = false;
        return;
    }
    ctx_.Message(info.messageId, 9860, QMessageBox::Warning);
    SetField(f, remembered);
    edit(f)->setFocus();
    edit(f)->selectAll();
    // Both marks stay set until a valid value is entered; SendCodeData clears the validation flag
    // when its write is posted.
    ctx_.state().m_bValidationFailed = 1;
    errorPending_ = true;
}

int CConfigCodeDefTab3PharmaEtc::ReadCodeData() {
    MainDialogState& s = ctx_.state();
    // Fills the bar code settings from the raw data received and returns the extractor's status.
    return CExtractBarCode::GetInstance()->Extract(s.m_BarCodeData, s.m_Configuration.barCode);
}

void CConfigCodeDefTab3PharmaEtc::ShowCodeData() {
    const BarCodeSettings& b = ctx_.state().m_Configuration.barCode;
    showing_ = true;
    fields_[WidthMin].value = b.element_size_min_value;
    fields_[WidthMax].value = b.element_size_max;
    fields_[CharsMin].value = b.min_characters;
    fields_[CharsMax].value = b.max_characters;
    // Automatic keeps the height the edit shows.
    automatic_->setChecked(b.element_height_min == kAutomaticHeight);
    if (b.element_height_min != kAutomaticHeight) fields_[Height].value = b.element_height_min;
    // A stored direction outside 0 to 2 shows the first item.
    direction_->setCurrentIndex(b.reading_direction >= 0 && b.reading_direction <= 2 ? b.reading_direction
                                                                                     : 0);
    DataToControls();
    showing_ = false;
    // The rows are enabled only when both this tab and the direction list's parent are enabled.
    UpdateEnabling(isEnabled() && direction_->parentWidget()->isEnabled());
}

// The separator as the configuration stores it ("=" is a separator, no escape).
void CConfigCodeDefTab3PharmaEtc::ShowCompositeSettings() {
    const BarCodeSettings& b = ctx_.state().m_Configuration.barCode;
    showing_ = true;
    const int usage = b.CompositeComponentUsage;
    // A stored usage outside 0 to 2 shows the first item.
    composite_->setCurrentIndex(usage >= 0 && usage <= 2 ? usage : 0);
    separator_->setText(QString::fromStdString(b.CompositeComponentSeparator));
    showing_ = false;
}

int CConfigCodeDefTab3PharmaEtc::SendCodeData() {
    MainDialogState& s = ctx_.state();
    ControlsToData();
    BarCodeSettings& b = s.m_Configuration.barCode;
    b.element_size_min_value = fields_[WidthMin].value;
    b.element_size_max = fields_[WidthMax].value;
    // Automatic stores -1; a manual height is cut to a whole number, so 8.0 is sent as 8.
    b.element_height_min =
        automatic_->isChecked() ? kAutomaticHeight : static_cast<int>(fields_[Height].value);
    b.min_characters = static_cast<int>(fields_[CharsMin].value);
    b.max_characters = static_cast<int>(fields_[CharsMax].value);
    // With no selection (-1), direction 0 is sent.
    b.reading_direction = direction_->currentIndex() < 0 ? 0 : direction_->currentIndex();
    // Busy is raised before the write. WriteParams returning 0 counts as posted, and the reply to
    // CMD_SET_BARCODE_DATA clears busy; a failed write clears it here at once.
    s.m_bBusy = 1;
    const bool posted = CExtractBarCode::GetInstance()->WriteParams(s.m_BarCodeData, b) == 0;
    if (posted) {
        s.m_bValidationFailed = 0;
        ctx_.dlg.PostSensorCommand(CMD_SET_BARCODE_DATA);
    } else {
        s.m_bBusy = 0;
    }
    // The composite choice is stored even when the write failed; only busy and the validation flag
    // depend on whether it was posted.
    if (s.m_bExtendedConfig) StoreCompositeSettings(posted);
    return posted ? 0 : -1;
}

// The composite choice goes out with the next configuration write. Busy only
// when a Set was posted: its reply clears it; nothing else would.
void CConfigCodeDefTab3PharmaEtc::StoreCompositeSettings(bool setPosted) {
    MainDialogState& s = ctx_.state();
    BarCodeSettings& b = s.m_Configuration.barCode;
    // With no selection, usage 0 is stored.
    b.CompositeComponentUsage = composite_->currentIndex() < 0 ? 0 : composite_->currentIndex();
    b.CompositeComponentSeparator = separator_->text().toStdString();
    if (!setPosted) return;
    s.m_bBusy = 1;
    s.m_bValidationFailed = 0;
}

// Checks the rows in table order and stops at the first bad one. An empty edit only takes focus; a
// value outside its range is replaced by the row's initial value, for example 6000 characters
// becomes 0. Next, the minimum may not exceed the maximum for widths and for characters: 10 to 5
// shows message 6071, clears busy and focuses the minimum. The separator is checked last, and only
// with the extended configuration.
int CConfigCodeDefTab3PharmaEtc::ValidateInput() {
    MainDialogState& s = ctx_.state();
    for (int f = 0; f < kFields; ++f) {
        const Field field = static_cast<Field>(f);
        FieldInfo& info = fields_[f];
        if (info.edit->text().isEmpty()) {
            info.edit->setFocus();
            s.m_bValidationFailed = 1;
            return -1;
        }
        const double v = FieldValue(field);
        if (v >= info.min && v <= info.max) continue;
        SetField(field, info.reset);
        info.edit->setFocus();
        // Four characters is the longest text any row allows, so this selects the whole text.
        info.edit->setSelection(0, 4);
        s.m_bValidationFailed = 1;
        return -1;
    }
    ControlsToData();
    const auto order = [&](Field from, Field to) {
        if (fields_[from].value <= fields_[to].value) return true;
        s.m_bBusy = 0;
        ctx_.check.runGuarded([&] { ctx_.Message(6071, 0, QMessageBox::Warning); });
        s.m_bValidationFailed = 1;
        edit(from)->setFocus();
        edit(from)->selectAll();
        return false;
    };
    if (!order(WidthMin, WidthMax) || !order(CharsMin, CharsMax)) return -1;
    if (s.m_bExtendedConfig && ValidateCompositeSeparator() != 0) return -1;
    return 0;
}

// Only ASCII text of at most one character after unescaping passes, an empty separator included. A
// non-ASCII text fails without its text being selected.
int CConfigCodeDefTab3PharmaEtc::ValidateCompositeSeparator() {
    const std::u16string text = separator_->text().toStdU16String();
    const bool foreign = HasNonAsciiChars(text);
    if (!foreign && CMisc::GetUnescapedLength(text) <= 1) return 0;
    ctx_.state().m_bValidationFailed = 1;
    separator_->setFocus();
    if (!foreign) separator_->selectAll();
    return -1;
}

// textEdited fires only on user typing, so text set by code or by the ASCII editor raises no
// notice here. The text is kept either way, and ValidateCompositeSeparator refuses it later.
void CConfigCodeDefTab3PharmaEtc::OnSeparatorEdited() {
    const std::u16string text = separator_->text().toStdU16String();
    int message = 0;
    // Non-ASCII text comes first: it gets 9921 even when it is also too long for 20024.
    if (HasNonAsciiChars(text))
        message = 9921;
    else if (CMisc::GetUnescapedLength(text) >= 2)
        message = 20024;
    if (message == 0) return;
    ctx_.Message(message, 0, QMessageBox::Information);
    separator_->setFocus();
    separator_->selectAll();
}

// Opens the ASCII editor, limited to one character, on the current separator. Its answer comes
// back through AsciiEditorResult, which is cleared first so an earlier run's answer is not reused,
// and the answer is taken only when the editor is accepted.
void CConfigCodeDefTab3PharmaEtc::OnSeparatorButton() {
    CAsciiDlg editor(ctx_.dlg);
    editor.m_strOutput = separator_->text();
    editor.m_nMaxLength = 1;
    editor.m_nLengthMode = 0;
    editor.m_nLengthMessage = 20024;
    AsciiEditorResult().clear();
    if (editor.Run() == QDialog::Accepted) separator_->setText(AsciiEditorResult());
}

// Another use of the composite component switches its quality outputs.
void CConfigCodeDefTab3PharmaEtc::OnCompositeChanged(int index) {
    MainDialogState& s = ctx_.state();
    // Compares with the usage stored in the configuration, not with the list's previous item.
    // Going from 0 to 1 or 2 passes 1 to SetAllAppendFlags, going from 1 or 2 back to 0 passes 0,
    // and switching between 1 and 2 calls neither. The quality output is marked changed in every
    // case.
    const int stored = s.m_Configuration.barCode.CompositeComponentUsage;
    if (stored == 0 && (index == 1 || index == 2))
        CBarcodeQualityParams::GetInstance()->SetAllAppendFlags(s.m_QualitySettings, true, 1);
    else if ((stored == 1 || stored == 2) && index == 0)
        CBarcodeQualityParams::GetInstance()->SetAllAppendFlags(s.m_QualitySettings, true, 0);
    s.m_bQualityOutputChanged = 1;
}

void CConfigCodeDefTab3PharmaEtc::UpdateEnabling(bool on) {
    // Widths and height follow on, and the height is also off while Automatic is ticked. The
    // direction is enabled only for PharmaCode, the character counts only for bar code flags
    // without EAN/UPC, and the composite rows only for code types with the composite flag.
    const std::uint8_t flags = CodeTypeFlagsOf(codeType_);
    for (Field f : {WidthMin, WidthMax}) {
        edit(f)->setEnabled(on);
        spin(f)->setEnabled(on);
        fields_[f].label->setEnabled(on);
    }
    fields_[Height].label->setEnabled(on);
    automatic_->setEnabled(on);
    edit(Height)->setEnabled(on && !automatic_->isChecked());
    spin(Height)->setEnabled(on && !automatic_->isChecked());
    const bool pharma = on && codeType_ == CODE_TYPE_PHARMACODE;
    direction_->setEnabled(pharma);
    directionLabel_->setEnabled(pharma);
    const bool counts = on && (flags & CODE_FLAG_BARCODE) && !(flags & CODE_FLAG_EAN_UPC);
    for (Field f : {CharsMin, CharsMax}) {
        edit(f)->setEnabled(counts);
        spin(f)->setEnabled(counts);
        fields_[f].label->setEnabled(counts);
    }
    const bool composite = on && (flags & CODE_FLAG_COMPOSITE);
    for (QWidget* w : std::initializer_list<QWidget*>{compositeLabel_, composite_, separatorLabel_,
                                                      separator_, separatorButton_})
        w->setEnabled(composite);
}

void CConfigCodeDefTab3PharmaEtc::EnableControls(bool on) {
    UpdateEnabling(on);
}

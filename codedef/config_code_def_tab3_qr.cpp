/*
 * Drives the tab for QR and Micro QR codes on top of TwoDCodeTab: it adds the fields, lays them
 * out in rows and shows the sizes as read-only values computed from the versions. micro_, fixed at
 * construction, narrows the versions to 1 to 4, the size to 9 + 2 × version and the position
 * patterns to 1, and keeps the model list off. ShowCodeData copies m_QRCodeSettings into the
 * controls with showing_ raised; ValidateInput checks emptiness, ranges and order; SendCodeData
 * writes the settings back and posts CMD_SET_QRCODE_DATA. Taught codes are read by CodeAt,
 * filtered by Accepts and merged into the fields by ApplyCodes.
 */
#include "config_code_def_tab3_qr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>

#include "code_geometry_dialog.h"
#include "controls/num_spin_ctrl.h"
#include "core/code_types.h"
#include "core/main_dialog_state.h"
#include "core/sensor_command.h"
#include "records/qr_code_params.h"
#include "tab_edits.h"

// Any item other than 0, 1 or 2 also maps to model 0.
int QRModelOfItem(int item) {
    return item == 0 ? 1 : item == 1 ? 2 : 0;
}
// The inverse: model 0 gives item 2 and model 2 gives item 1, while model 1 or any unknown model,
// for example 5, gives item 0.
int QRItemOfModel(int model) {
    return model == 0 ? 2 : model == 2 ? 1 : 0;
}

CConfigCodeDefTab3QR::CConfigCodeDefTab3QR(CodeDefinitionContext& ctx, int codeType, QWidget* parent)
    : TwoDCodeTab(ctx, 1054, parent), micro_(codeType == CODE_TYPE_MICRO_QR) {
    model_ = new QComboBox(this);
    model_->setObjectName(QStringLiteral("id1091"));
    model_->addItems({QStringLiteral("1"), QStringLiteral("2"), QString()});
    // The six calls follow the Field order, VersionMin to Contrast.
    AddField(1156, 1157, 1, 40, 2, 0, 1);
    AddField(1100, 1158, 1, 40, 2, 0, 40);
    AddField(1164, 1161, 21, 177, 3, 0, 21);
    AddField(1163, 1162, 21, 177, 3, 0, 177);
    AddField(1159, 1160, 2, 3, 1, 9890, 3);
    AddField(1109, 1110, 1, 100, 3, 9891, 30);
    // The sizes follow from the versions: shown greyed, no keys.
    for (Field f : {SizeMin, SizeMax}) {
        edit(f)->setReadOnly(true);
        QPalette p = edit(f)->palette();
        p.setColor(QPalette::Text, QColor(172, 168, 153));
        edit(f)->setPalette(p);
        KeepOff(spin(f));
    }
    if (micro_) {
        // Micro QR: versions 1 to 4, so the minimum size runs from 11 to 17 (9 + 2 × version), and
        // exactly one position pattern.
        for (Field f : {VersionMin, VersionMax}) spin(f)->SetRangeAndStep(1, 4, 1);
        spin(SizeMin)->SetRangeAndStep(11, 17, 1);
        spin(Patterns)->SetRangeAndStep(1, 1, 1);
        KeepOff(model_);
    }
    AddListRow(7129, model_);
    AddWordRows();
    AddFieldRow(7130, VersionMin, VersionMax);
    AddFieldRow(7132, SizeMin, SizeMax);
    AddFieldRow(7140, Patterns);
    AddFieldRow(7123, Contrast);
    AddCommonRows(1194);
    FinishSetup({model_});
    // Each version edit recomputes the size at its own end whenever it changes.
    connect(edit(VersionMin), &QLineEdit::textChanged, this, [this] { UpdateSymbolSize(VersionMin); });
    connect(edit(VersionMax), &QLineEdit::textChanged, this, [this] { UpdateSymbolSize(VersionMax); });
    connect(model_, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_) OnModelTypeChanged();
    });
}

CConfigCodeDefTab3QR::~CConfigCodeDefTab3QR() = default;

std::uint8_t CConfigCodeDefTab3QR::family() const {
    return CODE_FLAG_QR;
}

void CConfigCodeDefTab3QR::LoadFamilyTexts() {
    // Only the third item needs a translated text; "1" and "2" are literal.
    model_->setItemText(2, ctx_.text(7101));
}

bool CConfigCodeDefTab3QR::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Key presses and releases on the read-only size edits are dropped before the base filter sees
    // them.
    if (key && (watched == edit(SizeMin) || watched == edit(SizeMax))) return true;
    return TwoDCodeTab::eventFilter(watched, event);
}

// Item 0 is model 1 and allows versions up to 14, the other items up to 40, and Micro QR up to 4,
// each case with its own message. Fields without a case, contrast among them, take the base
// class's ranges.
void CConfigCodeDefTab3QR::RangeOf(int field, int& min, int& max, int& messageId) const {
    const bool model1 = model_->currentIndex() == 0;
    min = 1;
    switch (field) {
        case VersionMin:
            max = micro_ ? 4 : model1 ? 14 : 40;
            messageId = micro_ ? 20025 : model1 ? 9880 : 9881;
            return;
        case VersionMax:
            max = micro_ ? 4 : model1 ? 14 : 40;
            messageId = micro_ ? 20026 : model1 ? 9882 : 9883;
            return;
        case Patterns:
            min = micro_ ? 1 : 2;
            max = micro_ ? 1 : 3;
            messageId = micro_ ? 20027 : 9890;
            return;
        default:
            TwoDCodeTab::RangeOf(field, min, max, messageId);
    }
}

void CConfigCodeDefTab3QR::CheckField(int field) {
    if (field == SizeMin || field == SizeMax) return;
    // The version from check keeps no pending mark once the old value is back.
    // (No check starts while another shows its box: the field check's guard
    // holds the version to check then.)
    if (!CheckFieldRange(field) && field == VersionMin) errorPending_ = false;
}

// Does nothing while either version is empty. A Micro QR size is 9 + 2 × version, so 3 gives 15.
// Otherwise the size is 17 + 4 × version for a version inside the model's range (14 gives 73, 40
// gives 177), and 21 for a version outside it.
void CConfigCodeDefTab3QR::UpdateSymbolSize(int end) {
    if (edit(VersionMin)->text().isEmpty() || edit(VersionMax)->text().isEmpty()) return;
    // The versions' members keep the last accepted value for the leave check.
    const int v = EditInt(edit(end));
    int size = 21;
    if (micro_)
        size = 9 + 2 * v;
    else if (v >= 1 && v <= (model_->currentIndex() == 0 ? 14 : 40))
        size = 17 + 4 * v;
    SetFieldValue(end == VersionMin ? SizeMin : SizeMax, size);
}

void CConfigCodeDefTab3QR::SetRangesForModel(int modelValue) {
    if (micro_) return;
    // Model 1 gives versions 1 to 14 and sizes 21 to 73; any other value gives 1 to 40 and 21 to
    // 177.
    const int versions = modelValue == 1 ? 14 : 40;
    for (Field f : {VersionMin, VersionMax}) spin(f)->SetRangeAndStep(1, versions, 1);
    for (Field f : {SizeMin, SizeMax}) spin(f)->SetRangeAndStep(21, 17 + 4 * versions, 1);
}

void CConfigCodeDefTab3QR::SelectModel(int modelValue) {
    if (micro_) return;
    const bool was = showing_;
    // Raised so that the selection does not run OnModelTypeChanged and overwrite the values being
    // shown.
    showing_ = true;
    model_->setCurrentIndex(QRItemOfModel(modelValue));
    showing_ = was;
    SetRangesForModel(modelValue);
}

// A user's model change resets both ends to the model's full span: versions 1 to 14 and sizes 21
// to 73 for model 1, and 1 to 40 with 21 to 177 otherwise.
void CConfigCodeDefTab3QR::OnModelTypeChanged() {
    const bool model1 = model_->currentIndex() == 0;
    SetRangesForModel(model1 ? 1 : 2);
    SetFieldValue(VersionMin, 1);
    SetFieldValue(VersionMax, model1 ? 14 : 40);
    SetFieldValue(SizeMin, 21);
    SetFieldValue(SizeMax, model1 ? 73 : 177);
    MarkChanged();
}

int CConfigCodeDefTab3QR::ReadCodeData() {
    MainDialogState& s = ctx_.state();
    return CQRCodeParams::GetInstance()->Extract(s.m_QRCodeData, s.m_QRCodeSettings);
}

void CConfigCodeDefTab3QR::ShowCodeData() {
    const QRCodeSettings& b = ctx_.state().m_QRCodeSettings;
    showing_ = true;
    SelectModel(b.model_type);
    ShowWords(b.polarity, b.mirrored, b.strict_model);
    fields_[SizeMin].value = b.symbol_size_min;
    fields_[SizeMax].value = b.symbol_size_max;
    // For Micro QR, a stored version above 4 is lowered to 4.
    fields_[VersionMin].value = micro_ ? std::min(b.version_min, 4) : b.version_min;
    fields_[VersionMax].value = micro_ ? std::min(b.version_max, 4) : b.version_max;
    fields_[Contrast].value = b.contrast_min;
    fields_[Patterns].value = b.position_pattern_min;
    DataToControls();
    // Sizes are recomputed from the shown versions and replace the stored sizes in the edits.
    UpdateSymbolSize(VersionMin);
    UpdateSymbolSize(VersionMax);
    showing_ = false;
    ShowRevertMessage();
}

int CConfigCodeDefTab3QR::SendCodeData() {
    MainDialogState& s = ctx_.state();
    ControlsToData();
    QRCodeSettings& b = s.m_QRCodeSettings;
    StoreWords(b.polarity, b.mirrored, b.strict_model);
    b.model_type = QRModelOfItem(model_->currentIndex());
    b.symbol_size_min = fields_[SizeMin].value;
    b.symbol_size_max = fields_[SizeMax].value;
    b.version_min = fields_[VersionMin].value;
    b.version_max = fields_[VersionMax].value;
    b.contrast_min = fields_[Contrast].value;
    b.position_pattern_min = fields_[Patterns].value;
    // Busy is raised before the write; PostWritten receives the write's status and the command to
    // post.
    s.m_bBusy = 1;
    return PostWritten(CQRCodeParams::GetInstance()->WriteParams(s.m_QRCodeData, b), CMD_SET_QRCODE_DATA);
}

int CConfigCodeDefTab3QR::ValidateInput() {
    ControlsToData();
    // Each step returns -1 at its first failure; the final order check focuses the minimum version
    // when it exceeds the maximum.
    if (CheckEmpty({VersionMin, VersionMax, Contrast, Patterns}) != 0) return -1;
    if (CheckRanges({{VersionMin, 1}, {VersionMax, 1}, {Patterns, micro_ ? 1 : 2}, {Contrast, 1}}) != 0)
        return -1;
    ControlsToData();
    return CheckOrder(value(VersionMin), value(VersionMax), edit(VersionMin)) ? 0 : -1;
}

CQRCodeGeometry* CConfigCodeDefTab3QR::geometryDialog() {
    return OwnedDialog(geometryDialog_);
}

int CConfigCodeDefTab3QR::RunGeometry() {
    return ShowAndRun(geometryDialog());
}

// A QR result: symbol size, version, model type, position patterns.
bool CConfigCodeDefTab3QR::CodeAt(int index, TaughtCode& out) const {
    const auto* r = ResultAt<QrCodeResultRecord>(index);
    if (r == nullptr) return false;
    out = Taught(*r, {r->ints3[0], r->ints3[1], r->ints3[2], r->ints3[3]});
    return true;
}

// Size, version, model and position patterns as one symbol of the tab's
// kind has them: the version in its model's range, the size that version's.
bool CConfigCodeDefTab3QR::Accepts(const TaughtCode& code) const {
    const auto [size, version, model, patterns] = code.values;
    // For Micro QR, version 2 is accepted only with size 13 and one pattern.
    if (micro_) return version >= 1 && version <= 4 && size == 9 + 2 * version && patterns == 1;
    if (model < 0 || model > 2) return false;
    // Model 1 symbols have 14 versions, models 0 and 2 have 40. For example, model 1 with version
    // 15 is refused, while model 2 with version 15, size 77 and 2 patterns passes.
    const int versions = model == 1 ? 14 : 40;
    return version >= 1 && version <= versions && size == 17 + 4 * version && patterns >= 2 && patterns <= 3;
}

void CConfigCodeDefTab3QR::ApplyCodes(const std::vector<TaughtCode>& codes) {
    // Reads codes.front(), so the list must hold at least one code. When all codes share one
    // model, that model is selected; mixed models, such as 1 and 2, select 2.
    int model = codes.front().values[2];
    for (const TaughtCode& c : codes)
        if (c.values[2] != codes.front().values[2]) model = 2;
    SelectModel(model);
    // Value 0 of each code is its size and value 1 its version, as CodeAt stores them.
    ApplyRange(codes, 0, SizeMin, SizeMax);
    ApplyRange(codes, 1, VersionMin, VersionMax);
    // The fewest position patterns among the codes is kept, so 3, 2 and 3 give 2.
    int patterns = codes.front().values[3];
    for (const TaughtCode& c : codes) patterns = std::min(patterns, c.values[3]);
    fields_[Patterns].value = patterns;
}

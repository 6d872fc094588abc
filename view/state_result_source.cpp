/*
 * Presents MainDialogState's result tables through the ResultSource interface. Each read clamps
 * the slot into 0..kSlots-1. Code details come out of a variant table by record type. The two
 * clear methods reset only the slots counted as filled and zero those counters, so the reply
 * handler's fill counts decide how much is cleared.
 */
#include "view/state_result_source.h"

#include <algorithm>
#include <span>
#include <utility>
#include <variant>

#include "core/main_dialog_state.h"

// Qt's keyword macro `slots` must not meet the quality record's member.
#undef slots

namespace {

// Out-of-range slots are clamped, not rejected: slot -3 reads slot 0, and slot 99 reads slot
// kSlots - 1.
std::size_t Index(int slot) {
    return static_cast<std::size_t>(std::clamp(slot, 0, ResultSource::kSlots - 1));
}

template <class Record>
const Record* DetailAs(const std::vector<CodeResultRecord>& table, int slot) {
    // Yields null when the clamped slot lies past the table or holds another record type, for
    // example an ECC200 lookup on a slot that holds a QR record.
    const std::size_t k = Index(slot);
    return k < table.size() ? std::get_if<Record>(&table[k]) : nullptr;
}

}  // namespace

int StateResultSource::resultCount() const {
    // The count is returned as the reply handler stored it; it is not bounded by kSlots here.
    return s_.m_nReadCount;
}

const ReadResultRecord& StateResultSource::record(int slot) const {
    return s_.m_ReadResults[Index(slot)];
}

QString StateResultSource::preparedText(int slot) const {
    const std::string& text = s_.m_ResultTexts[Index(slot)];
    // The explicit size keeps any embedded zero bytes of the stored UTF-8 text.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const Ecc200ResultRecord* StateResultSource::ecc200(int slot) const {
    return DetailAs<Ecc200ResultRecord>(s_.m_CodeResults, slot);
}
const Pdf417ResultRecord* StateResultSource::pdf417(int slot) const {
    return DetailAs<Pdf417ResultRecord>(s_.m_CodeResults, slot);
}
const QrCodeResultRecord* StateResultSource::qrCode(int slot) const {
    return DetailAs<QrCodeResultRecord>(s_.m_CodeResults, slot);
}
const AztecResultRecord* StateResultSource::aztec(int slot) const {
    return DetailAs<AztecResultRecord>(s_.m_CodeResults, slot);
}

const QualitySettings* StateResultSource::quality(int slot) const {
    // Returns the address of the clamped table entry, so the result is not null.
    return &s_.m_CodeQuality[Index(slot)];
}
const QualitySettings* StateResultSource::barcodeQuality(int slot) const {
    return &s_.m_BarcodeQuality[Index(slot)];
}

// The configuration's quality output travels as its "Append2dQuality" item.
int StateResultSource::qualityOutput() const {
    return s_.m_Configuration.processInterface.Append2dQuality;
}

bool StateResultSource::compositeOn() const {
    // Any non-zero usage value counts as on.
    return s_.m_Configuration.barCode.CompositeComponentUsage != 0;
}

namespace {
// The first n slots of a table.
template <class T>
std::span<T> FirstSlots(std::vector<T>& table, int n) {
    // n is clamped into 0..table size, so a negative or too large count never reaches past the
    // table: n = 20 with 15 entries gives all 15.
    return std::span<T>(table).first(
        static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(n, 0, std::ssize(table))));
}
}  // namespace

// Only the slots written since the last clear hold anything.
void StateResultSource::clearReadResults() {
    // The counter is read and zeroed in one step; entries past it were not written since the last
    // clear, so they are left alone.
    const int filled = std::exchange(s_.m_nReadSlotsFilled, 0);
    for (ReadResultRecord& record : FirstSlots(s_.m_ReadResults, filled)) record = {};
    for (int& type : FirstSlots(s_.m_ResultCodeTypes, filled)) type = 0;
    for (std::string& text : FirstSlots(s_.m_ResultTexts, filled)) text.clear();
}

// No detail, and every quality pair unmarked without a value.
void StateResultSource::clearCodeResults() {
    const int filled = std::exchange(s_.m_nCodeSlotsFilled, 0);
    // A slot reset to monostate makes every detail accessor return null for it.
    for (CodeResultRecord& detail : FirstSlots(s_.m_CodeResults, filled)) detail = std::monostate{};
    // Both quality tables share the code counter, and each pair becomes grade 0 with appendIt -1.
    for (auto* table : {&s_.m_CodeQuality, &s_.m_BarcodeQuality})
        for (QualitySettings& q : FirstSlots(*table, filled))
            for (QualityPair& pair : q.slots) pair = QualityPair{0, -1};
}

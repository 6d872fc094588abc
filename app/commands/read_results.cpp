/*
 * Turns a reading the worker fetched into the window state's tables. When the reading comes from
 * the monitor, the configuration list is stored and parsed first. Then each code's general result,
 * text, detail and quality go into slot k through ReadCode. Failures go to the error callback
 * once, through Fail, which also yields -1. ReadConfigurationRecords parses m_ConfigData into the
 * typed records; composite options are read only for an extended configuration.
 */
#include "commands/read_results.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/code_types.h"
#include "core/command_records.h"
#include "core/main_dialog_state.h"
#pragma push_macro("slots")
#undef slots
#include "records/aztec_code_results.h"
#include "records/barcode_quality_params.h"
#include "records/config_list_info.h"
#include "records/ecc200_quality_params.h"
#include "records/ecc200_results.h"
#include "records/pdf417_quality_params.h"
#include "records/pdf417_results.h"
#include "records/qr_code_results.h"
#include "records/results.h"
#pragma pop_macro("slots")
#include "services/view_services.h"

namespace {

constexpr int kMonitorConfigId = 2;
constexpr int kNoConfigurationInMonitor = -103;

// Detail results go into the slot's own family form; a slot of another
// family from an earlier reading starts afresh.
template <class Record>
Record& SlotAs(CodeResultRecord& slot) {
    // A record of the same family is reused as it is and Extract writes over it; a record of
    // another family is replaced by a default one first.
    if (!std::holds_alternative<Record>(slot)) slot.emplace<Record>();
    return std::get<Record>(slot);
}

}  // namespace

CReadResults::CReadResults(MainDialogState& state, ShowError showError)
    : s_(state), showError_(std::move(showError)) {}

int CReadResults::Fail(int status) {
    // Without a callback nothing is shown, but the result is still -1.
    if (showError_) showError_(status);
    return -1;
}

void ReadConfigurationRecords(MainDialogState& s) {
    const CConfigListInfo& info = *CConfigListInfo::GetInstance();
    ConfigurationRecords& c = s.m_Configuration;
    // The extended flag changes how the process interface is read and decides whether composite
    // options are read.
    const bool extended = s.m_bExtendedConfig != 0;
    info.ReadHeader(s.m_ConfigData, c.header);
    info.ReadImageQuality(s.m_ConfigData, c.imageQuality);
    info.ReadRoi(s.m_ConfigData, c.imageQuality);
    info.ReadCodeDefinition(s.m_ConfigData, c.codeDefinition);
    info.ReadFilters(s.m_ConfigData, c.filters);
    info.ReadProcessInterface(s.m_ConfigData, c.processInterface, extended);
    info.ReadTriggerSettings(s.m_ConfigData, c.trigger);
    if (extended) info.ReadCompositeOptions(s.m_ConfigData, c.barCode);
}

int CReadResults::ReadSensorResults(const ReadingFetch& f, ResultViewService* view) {
    if (f.monitor) {
        // The id and the data are stored before the status is checked, so a failed re-read still
        // replaces m_ConfigData.
        s_.m_nConfigId = kMonitorConfigId;
        s_.m_ConfigData = f.config;
        // This status returns -1 without showing anything.
        if (f.configStatus == kNoConfigurationInMonitor) return -1;
        if (f.configStatus != 0) return Fail(f.configStatus);
        if (!s_.m_ConfigData.empty()) ReadConfigurationRecords(s_);
    }
    if (view) {
        view->ClearReadResults();
        view->ClearCodeResults();
    }
    // Codes past kMaxCodesPerReading are ignored: with 12 fetched and a limit of 10, slots 0 to 9
    // are read.
    for (std::size_t k = 0; k < f.codes.size() && k < static_cast<std::size_t>(kMaxCodesPerReading); ++k)
        ReadCode(static_cast<int>(k), f.codes[k]);
    // The codes are read even when the fetch reports a failure; the failure is shown afterwards.
    return f.failure != 0 ? Fail(f.failure) : 0;
}

// Code k's lists into slot k: the detail and quality by its family's first
// flag, each only when the sensor sent it.
void CReadResults::ReadCode(int k, const CodeFetch& code) {
    const auto slot = static_cast<std::size_t>(k);
    // The fill counts only grow: reading 3 codes after 5 keeps the counts at 5.
    s_.m_nReadSlotsFilled = std::max(s_.m_nReadSlotsFilled, k + 1);
    s_.m_nCodeSlotsFilled = std::max(s_.m_nCodeSlotsFilled, k + 1);
    if (!code.result.empty()) {
        CResults::GetInstance()->Extract(code.result, s_.m_ReadResults[slot]);
        // The slot's code type comes from the general result; without one, it keeps the type of
        // the earlier reading.
        s_.m_ResultCodeTypes[slot] = s_.m_ReadResults[slot].ints0[2];
    }
    s_.m_ResultTexts[slot] = code.text;
    const std::uint8_t flags = CodeTypeFlagsOf(code.codeType);
    CodeResultRecord& record = s_.m_CodeResults[slot];
    QualitySettings& quality = s_.m_CodeQuality[slot];
    // The family is the first flag that matches, checked in this order.
    if (flags & CODE_FLAG_ECC200) {
        if (!code.detail.empty())
            CECC200Results::GetInstance()->Extract(code.detail, SlotAs<Ecc200ResultRecord>(record));
        if (!code.quality.empty()) CECC200QualityParams::GetInstance()->ReadAll(code.quality, quality);
    } else if (flags & CODE_FLAG_PDF417) {
        if (!code.detail.empty())
            CPDF417Results::GetInstance()->Extract(code.detail, SlotAs<Pdf417ResultRecord>(record));
        if (!code.quality.empty()) CPDF417QualityParams::GetInstance()->ReadAll(code.quality, quality);
    } else if (flags & (CODE_FLAG_QR | CODE_FLAG_AZTEC)) {
        if (!code.detail.empty()) {
            if (flags & CODE_FLAG_QR)
                CQRCodeResults::GetInstance()->Extract(code.detail, SlotAs<QrCodeResultRecord>(record));
            else
                CAztecCodeResults::GetInstance()->Extract(code.detail, SlotAs<AztecResultRecord>(record));
        }
        // QR and Aztec quality lists are read with the ECC200 parameters.
        if (!code.quality.empty()) CECC200QualityParams::GetInstance()->ReadAll(code.quality, quality);
    } else if ((flags & CODE_FLAG_BARCODE) && !code.quality.empty()) {
        // Bar codes have no detail record; their quality goes to the separate bar-code table, read
        // in composite form when the composite flag is set.
        CBarcodeQualityParams::GetInstance()->ReadAll(code.quality, s_.m_BarcodeQuality[slot],
                                                      (flags & CODE_FLAG_COMPOSITE) != 0);
    }
}

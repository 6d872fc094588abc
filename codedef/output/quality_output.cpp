/*
 * Maps a code type to its quality family (ECC200/QR/Aztec, PDF417 or barcode) and routes each
 * quality action to that family's parameter singleton. RunQualityDialog edits the main window's
 * m_QualitySettings through a tree. PrepareQualityParameters either posts the family's get command
 * or marks the family's parameters for appending. SendQualitySettings reads the sensor's list when
 * needed, writes the settings into it and posts the set command. Family None gets no commands, no
 * list and an empty tree.
 */
#include "quality_output.h"

#include "command_queue.h"
#include "core/code_types.h"
#include "core/sensor_command.h"
#include "dravik/dravik.h"
#include "quality_parameter_dlg.h"
// Qt's keyword macro `slots` must not meet the quality records' members
// (restored at the end of the file).
#pragma push_macro("slots")
#undef slots
#include "records/barcode_quality_params.h"
#include "records/ecc200_quality_params.h"
#include "records/pdf417_quality_params.h"
#include "services/codedef_services.h"
#include "window/direct_call.h"
#include "window/main_window.h"

namespace {

// The family follows from the type's flags, not from the type number itself.
QualityFamily FamilyOf(int codeType) {
    return QualityFamilyFor(CodeTypeFlagsOf(codeType));
}

// Only the barcode family receives this; it decides whether composite parameters belong to the
// set.
bool HasComposite(int codeType) {
    return HasCodeFlag(codeType, CODE_FLAG_COMPOSITE);
}

// The family's get and set commands; 0 for a type without quality parameters.
struct QualityCommands {
    int get = 0;
    int set = 0;
};

// A zero get makes PrepareQualityParameters post nothing.
QualityCommands CommandsOf(int codeType) {
    switch (FamilyOf(codeType)) {
        case QualityFamily::Ecc200QrAztec:
            return {CMD_GET_ECC200_QR_QUALITY, CMD_SET_ECC200_QR_QUALITY};
        case QualityFamily::Pdf417:
            return {CMD_GET_PDF417_QUALITY, CMD_SET_PDF417_QUALITY};
        case QualityFamily::Barcode:
            return {CMD_GET_QUALITY_PARAMS, CMD_SET_QUALITY_PARAMS};
        case QualityFamily::None:
            break;
    }
    return {};
}

// Returns -1 for family None; SendQualitySettings takes any non-zero result as nothing to send.
int WriteQualityList(ParameterList& list, int codeType, const QualitySettings& settings) {
    switch (FamilyOf(codeType)) {
        case QualityFamily::Ecc200QrAztec:
            return CECC200QualityParams::GetInstance()->WriteAll(list, settings);
        case QualityFamily::Pdf417:
            return CPDF417QualityParams::GetInstance()->WriteAll(list, settings);
        case QualityFamily::Barcode:
            return CBarcodeQualityParams::GetInstance()->WriteAll(list, settings, HasComposite(codeType));
        case QualityFamily::None:
            break;
    }
    return -1;
}

}  // namespace

// Family None gives an empty map. compositeOn is passed only to the barcode family.
QualityTreeMap BuildQualityTree(int codeType, const QualitySettings& settings, bool compositeOn,
                                const QualityTextLookup& text) {
    QualityTreeMap map;
    switch (FamilyOf(codeType)) {
        case QualityFamily::Ecc200QrAztec:
            CECC200QualityParams::GetInstance()->BuildTreeMap(map, settings, text);
            break;
        case QualityFamily::Pdf417:
            CPDF417QualityParams::GetInstance()->BuildTreeMap(map, settings, text);
            break;
        case QualityFamily::Barcode:
            CBarcodeQualityParams::GetInstance()->BuildTreeMap(map, settings, text, HasComposite(codeType),
                                                               compositeOn);
            break;
        case QualityFamily::None:
            break;
    }
    return map;
}

// Family None leaves the settings unchanged.
void ReadQualityTree(int codeType, const QualityTreeMap& map, QualitySettings& settings) {
    switch (FamilyOf(codeType)) {
        case QualityFamily::Ecc200QrAztec:
            CECC200QualityParams::GetInstance()->ReadTreeMap(map, settings);
            break;
        case QualityFamily::Pdf417:
            CPDF417QualityParams::GetInstance()->ReadTreeMap(map, settings);
            break;
        case QualityFamily::Barcode:
            CBarcodeQualityParams::GetInstance()->ReadTreeMap(map, settings, HasComposite(codeType));
            break;
        case QualityFamily::None:
            break;
    }
}

// The tree is built from the current settings, and only an accepted dialog writes the mode and the
// tree back, so Cancel leaves m_QualitySettings as it was.
bool RunQualityDialog(CVarnisDatamatrixDlg& dlg, int codeType, const QString& codeName) {
    MainDialogState& s = dlg.state();
    const QualityTextLookup text = [&dlg](int id) { return dlg.text(id).toStdU16String(); };
    QualityTreeMap map = BuildQualityTree(codeType, s.m_QualitySettings,
                                          s.m_Configuration.barCode.CompositeComponentUsage != 0, text);
    CQualityParameterDlg dialog(dlg);
    dialog.SetData(map, OverallQualityMode(s.m_QualitySettings), codeName);
    if (dialog.Run() != QDialog::Accepted) return false;
    int mode = 0;
    dialog.GetData(map, mode);
    OverallQualityMode(s.m_QualitySettings) = mode;
    ReadQualityTree(codeType, map, s.m_QualitySettings);
    // Only the state's changed flag is set; nothing is sent to the sensor here.
    s.m_bQualityOutputChanged = 1;
    return true;
}

QString QualityCodeName(CVarnisDatamatrixDlg& dlg, int codeType) {
    // Without a code-definition page the name is empty.
    CodeDefinitionService* page = dlg.panels().codeDefinition.get();
    return page ? page->codeTypeListText(codeType) : QString();
}

// Each family keeps its own list in the main window's state; nullptr for None, which
// SendQualitySettings takes as nothing to do.
ParameterList* QualityListOf(MainDialogState& s, int codeType) {
    switch (FamilyOf(codeType)) {
        case QualityFamily::Ecc200QrAztec:
            return &s.m_ECC200QRQuality;
        case QualityFamily::Pdf417:
            return &s.m_PDF417Quality;
        case QualityFamily::Barcode:
            return &s.m_QualityParams;
        case QualityFamily::None:
            break;
    }
    return nullptr;
}

void PrepareQualityParameters(CVarnisDatamatrixDlg& dlg, int codeType) {
    MainDialogState& s = dlg.state();
    // With quality appended, the sensor's current parameters are requested and busy is held for
    // the reply. Otherwise every parameter of the family is marked for appending and the overall
    // mode is set to all.
    if (s.m_Configuration.processInterface.Append2dQuality != 0) {
        if (const int get = CommandsOf(codeType).get; get != 0) {
            s.m_bBusy = 1;
            dlg.PostSensorCommand(get);
        }
        return;
    }
    switch (FamilyOf(codeType)) {
        case QualityFamily::Ecc200QrAztec:
            CECC200QualityParams::GetInstance()->SetAllAppendFlags(s.m_QualitySettings);
            break;
        case QualityFamily::Pdf417:
            CPDF417QualityParams::GetInstance()->SetAllAppendFlags(s.m_QualitySettings);
            break;
        case QualityFamily::Barcode:
            CBarcodeQualityParams::GetInstance()->SetAllAppendFlags(s.m_QualitySettings, false, 1);
            break;
        case QualityFamily::None:
            // Family None returns before the overall mode is touched.
            return;
    }
    OverallQualityMode(s.m_QualitySettings) = CQualityParameterDlg::kOverallAll;
}

int SendQualitySettings(CVarnisDatamatrixDlg& dlg, int codeType) {
    MainDialogState& s = dlg.state();
    ParameterList* list = QualityListOf(s, codeType);
    if (!list) return 0;
    // The list is read synchronously only when quality is appended and no list is held yet; a list
    // already held is reused.
    if (s.m_Configuration.processInterface.Append2dQuality != 0 && list->empty()) {
        // Queued commands finish first; a non-zero result from that wait is returned unchanged.
        if (const int waited = WaitForCommandQueue(dlg); waited != 0) return waited;
        // Read into a list of the call's own: the window's handlers run while it waits.
        ParameterList read;
        const int status =
            WaitForDirectCall(dlg, [&read, codeType] { return GetQualityParams(codeType, &read); });
        // An ended session is passed up without calling ShowDirectCallFailure, so no message is
        // shown.
        if (status == kDirectCallSessionEnded) return status;
        if (status != 0) {
            // Cleared so that nothing the window's handlers put there during the wait is used, and
            // the next call reads again.
            list->clear();
            // A list the sensor never sent (its bound told as the loss) ends the session here.
            return ShowDirectCallFailure(dlg, status);
        }
        *list = std::move(read);
    }
    // Never read: the sensor's list shape is unknown and the library refuses an empty one.
    if (list->empty()) return 0;
    // A write the family refuses sends nothing and still reports 0.
    if (WriteQualityList(*list, codeType, s.m_QualitySettings) != 0) return 0;
    // Busy is held for the reply to the set command.
    s.m_bBusy = 1;
    dlg.PostSensorCommand(CommandsOf(codeType).set);
    return 0;
}

// The overall mode is slot 0's appendIt, returned by reference so that RunQualityDialog and
// PrepareQualityParameters can assign through it.
int& OverallQualityMode(QualitySettings& settings) {
    return settings.slots[0].appendIt;
}
#pragma pop_macro("slots")

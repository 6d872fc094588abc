// The list setters: one flat array per record.
#include "dravik/dravik.h"
#include "library_state.h"
#include "parameter_calls.h"

namespace dravik {
namespace {

using XmlRpc::XmlRpcValue;

// Setting config data has a 35-second limit of its own, apart from the 30 seconds the getters use
// for reading it.
constexpr double kConfigDataLimitSeconds = 35.0;
constexpr SetterForm kPlain{};
constexpr SetterForm kCodeData{SectionForm::Markers, true, true};

// A null list returns COMM_INVALID_ARGUMENT before guarded runs; the rest is left to
// SetParameterList with the given limit and form.
int set(ParameterList* list, const char* method, CallLimit limit, const SetterForm& form) {
    if (list == nullptr) return COMM_INVALID_ARGUMENT;
    return guarded([&] { return SetParameterList(*list, method, limit, form); });
}

// With no `text`, any string element matches; with one, the string must also equal it.
bool isText(const XmlRpcValue& element, const char* text = nullptr) {
    return element.getType() == XmlRpcValue::TypeString && (text == nullptr || element.asString() == text);
}

// Quality lists end with two end markers; the caller marks its end either by
// a last element holding the marker or by one just before a last text.
int setQuality(const ParameterList& list) {
    // The connection is checked before marshalling, so an unconnected call returns
    // COMM_NOT_CONNECTED whatever the list holds.
    if (!leaseConnection()) return COMM_NOT_CONNECTED;
    XmlRpcValue params;
    if (int rc = MarshalParameterList(list, SectionForm::Names, params); rc != COMM_OK) return rc;
    const int n = params.size();
    // The marshalled array needs at least two elements and a text last; a list ending in a number
    // is refused.
    if (n < 2 || !isText(params[n - 1])) return COMM_INVALID_ARGUMENT;
    // Writing END for the marker: [.., END, "x"] has its last text replaced, giving [.., END,
    // END]; [.., 5, END] gets one more END appended at index n, giving [.., 5, END, END].
    if (isText(params[n - 2], kSectionEndMarker))
        params[n - 1] = kSectionEndMarker;
    else if (isText(params[n - 1], kSectionEndMarker))
        params[n] = kSectionEndMarker;
    else
        return COMM_INVALID_ARGUMENT;
    return SendParameterArray("xmlSetQualityParams", params, kCommandBound);
}

}  // namespace
}  // namespace dravik

using namespace dravik;

int SetConfigData(ParameterList* list) {
    return set(list, "xmlSetConfigData", kConfigDataLimitSeconds, {SectionForm::Markers, false, false});
}

// Goes to the same xmlSetConfigData method as SetConfigData, but with the default form instead of
// section markers.
int SetConfigExtendedData(ParameterList* list) {
    return set(list, "xmlSetConfigData", kConfigDataLimitSeconds, kPlain);
}

int SetSensorGlobals(ParameterList* list) {
    return set(list, "xmlSetSensorGlobals", kCommandBound, kPlain);
}

int SetECC200Data(ParameterList* list) {
    return set(list, "xmlSetECC200Data", kCommandBound, kCodeData);
}

int SetPDF417Data(ParameterList* list) {
    return set(list, "xmlSetPDF417Data", kCommandBound, kCodeData);
}

int SetQRCodeData(ParameterList* list) {
    return set(list, "xmlSetQRCodeData", kCommandBound, kCodeData);
}

int SetAztecCodeData(ParameterList* list) {
    return set(list, "xmlSetAztecCodeData", kCommandBound, kCodeData);
}

int SetGroupList(ParameterList* list) {
    return set(list, "xmlSetGroupList", kCommandBound, kPlain);
}

int SetBarCodeData(ParameterList* list) {
    return set(list, "xmlSetBarcodeData", kCommandBound, kCodeData);
}

int SetQualityParams(int /*unused*/, ParameterList* list) {
    if (list == nullptr) return COMM_INVALID_ARGUMENT;
    return guarded([&] { return setQuality(*list); });
}

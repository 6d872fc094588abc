// The list getters: configuration list and data, sensor settings, code data
// by family, quality parameters and the group list.
#include "code_type_flags.h"
#include "dravik/dravik.h"
#include "parameter_calls.h"
#include "record_template.h"

namespace dravik {
namespace {

using XmlRpc::XmlRpcValue;

// Reading config data gets this fixed 30-second limit; every other getter here passes
// kCommandBound.
constexpr double kConfigDataLimitSeconds = 30.0;
constexpr const char* kQualityMethod = "xmlGetQualityParams";

// A null list is refused; no exception crosses an export.
template <class Call>
int withList(ParameterList* list, Call call) {
    // The null check comes before guarded, so a null list returns COMM_INVALID_ARGUMENT without
    // the call ever running.
    if (list == nullptr) return COMM_INVALID_ARGUMENT;
    return guarded([&] { return call(*list); });
}

// Sends the method with an empty parameter value; callers differ only in template, method and the
// end handling passed as `skip`.
int getWithoutParams(ParameterList* list, int templateId, const char* method, std::size_t skip) {
    return withList(list, [&](ParameterList& l) {
        return GetParameterList(l, templateId, method, XmlRpcValue(), kCommandBound, skip);
    });
}

// Sends [id] to xmlGetConfigData; the plain and the extended export both use this and differ only
// in the template that shapes the list.
int getConfigData(ParameterList* list, int id, int templateId) {
    return withList(list, [&](ParameterList& l) {
        XmlRpcValue params;
        params[0] = id;
        return GetParameterList(l, templateId, "xmlGetConfigData", params, kConfigDataLimitSeconds,
                                kKeepFinalEnd);
    });
}

int getInfoConfig(int index, const char* name, int group, ParameterList* list, int templateId) {
    return withList(list, [&](ParameterList& l) {
        XmlRpcValue params;
        params[0] = index;
        // A null name is sent as the empty string, so the parameter array always has the three
        // elements [index, name, group].
        params[1] = name != nullptr ? name : "";
        params[2] = group;
        return GetParameterList(l, templateId, "xmlGetInfoConfig", params, kCommandBound, kKeepFinalEnd);
    });
}

int getCodeData(ParameterList* list, int codeType) {
    const auto route = codeDataRoute(codeType);
    // The code type is looked up before the list is checked, so an unknown type returns
    // COMM_INVALID_ARGUMENT even with a valid list; the route supplies both template and method.
    if (!route) return COMM_INVALID_ARGUMENT;
    return getWithoutParams(list, route->templateId, route->method, kSkipFinalEnd);
}

}  // namespace
}  // namespace dravik

using namespace dravik;

int GetConfigList(ParameterList* list) {
    return getWithoutParams(list, TEMPLATE_CONFIG_LIST, "xmlGetConfigList", kSkipFinalEnd);
}

int GetConfigData(ParameterList* list, int id, int templateId) {
    return getConfigData(list, id, templateId);
}

int GetConfigExtendedData(ParameterList* list, int id) {
    return getConfigData(list, id, TEMPLATE_CONFIG_EXTENDED_DATA);
}

int GetInfoConfig(int index, const char* name, int group, ParameterList* list, int templateId) {
    return getInfoConfig(index, name, group, list, templateId);
}

int GetInfoConfigExtended(int index, const char* name, int group, ParameterList* list) {
    return getInfoConfig(index, name, group, list, TEMPLATE_CONFIG_EXTENDED_DATA);
}

int GetSensorGlobals(ParameterList* list) {
    return getWithoutParams(list, TEMPLATE_SENSOR_GLOBALS, "xmlGetSensorGlobals", kKeepFinalEnd);
}

int GetECC200Data(ParameterList* list) {
    // Each code-data export passes a fixed code type to getCodeData, which resolves template and
    // method through codeDataRoute.
    return getCodeData(list, 1);
}

int GetPDF417Data(ParameterList* list) {
    return getCodeData(list, 2);
}

int GetQRCodeData(ParameterList* list) {
    return getCodeData(list, 3);
}

int GetAztecCodeData(ParameterList* list) {
    return getCodeData(list, 33);
}

int GetBarCodeData(ParameterList* list) {
    return getCodeData(list, 4);
}

int GetECC200QRQuality(ParameterList* list) {
    // The quality getters all send kQualityMethod and differ only in the template the reply fills.
    return getWithoutParams(list, TEMPLATE_QUALITY_ECC200_QR_AZTEC, kQualityMethod, kSkipFinalEnd);
}

int GetPDF417Quality(ParameterList* list) {
    return getWithoutParams(list, TEMPLATE_PDF417_QUALITY, kQualityMethod, kSkipFinalEnd);
}

int GetQualityParams(int codeType, ParameterList* list) {
    // An unmapped code type returns COMM_INVALID_ARGUMENT before the list is checked.
    const auto templateId = qualityTemplateFor(codeType);
    if (!templateId) return COMM_INVALID_ARGUMENT;
    return getWithoutParams(list, *templateId, kQualityMethod, kSkipFinalEnd);
}

int GetGroupList(ParameterList* list) {
    return getWithoutParams(list, TEMPLATE_GROUP_LIST, "xmlGetGroupList", kSkipFinalEnd);
}

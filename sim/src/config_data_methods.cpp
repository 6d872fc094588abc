// The configuration list, configuration data, global settings, code data
// and group names.
#include <optional>
#include <string>

#include "sim/parameter_methods.h"

#include "sim/parameter_shapes.h"
#include "sim/plausible_records.h"
#include "sim/reply_script.h"
#include "sim/sensor_globals_record.h"
#include "sim/status_reply.h"

namespace vt::sim {

using XmlRpc::XmlRpcValue;

// Serves the configuration list, the configuration data, the sensor globals, the group list and
// each code family's data. Every handler does its work inside model.access or store.with, and
// answers either statusReply(kSimOk) followed by the record's elements from index 1 on, or a bare
// error status. Reads and writes of configuration data and code data go to the slot named by
// d.editing; with no slot being edited they answer kSimNotEditing. Every set is checked with
// matchesShape before anything is stored. addConfigDataMethods resets every slot's parameters, so
// records put in by usePlausibleRecords last only when it runs after that reset.
XmlRpcValue recordReply(const XmlRpcValue& record) {
    XmlRpcValue reply = statusReply(kSimOk);
    for (int i = 0; i < record.size(); ++i) reply[i + 1] = record[i];
    return reply;
}

// Copies at most n leading parameters and never reads past params.size(), so an n larger than the
// parameter count just copies them all.
void takeElements(XmlRpcValue& record, const XmlRpcValue& params, int n) {
    for (int i = 0; i < n && i < params.size(); ++i) record[i] = params[i];
}

// Null when no slot is being edited. Otherwise editing->slot is used as an index without a range
// check here, so it must name an existing slot.
SlotParameters* editedParameters(SensorData& d) {
    if (!d.editing) return nullptr;
    return &d.slots[static_cast<std::size_t>(d.editing->slot)].data.parameters;
}

namespace {

// The only ids xmlGetConfigData accepts; any other id, such as 1, answers kSimBadArguments.
constexpr int kEditedConfiguration = 0;
constexpr int kActiveConfiguration = 2;

// Gives nullopt when params is not an array, when i is past its end, or when the element is not an
// int.
std::optional<int> intParam(const XmlRpcValue& params, int i) {
    if (params.getType() != XmlRpcValue::TypeArray || i >= params.size()) return std::nullopt;
    const XmlRpcValue& v = params[i];
    if (v.getType() != XmlRpcValue::TypeInt) return std::nullopt;
    return v.asInt();
}

// Accepts exactly [int index, string name, int group]: [3, "A", -1] gives SlotRef{3, "A", -1},
// while four parameters or a string index give nullopt.
std::optional<SlotRef> slotParam(const XmlRpcValue& params) {
    const auto index = intParam(params, 0);
    const auto group = intParam(params, 2);
    if (!index || !group || params.size() != 3 || params[1].getType() != XmlRpcValue::TypeString)
        return std::nullopt;
    return SlotRef{*index, params[1].asString(), *group};
}

// Slot k of the configuration list: its label, name, group, master state and active flag.
XmlRpcValue configList(const SensorData& d) {
    // After the status, slot k fills entries 6k+1 to 6k+6: slot 0 fills 1 to 6 and slot 9 fills 55
    // to 60. Labels are two-digit, so k=0 gives "Config01" and k=9 gives "Config10". An unused
    // slot reports an empty name, group -1 and master state 0. The sixth entry of every slot is
    // the same fixed string.
    XmlRpcValue reply = statusReply(kSimOk);
    for (int k = 0; k < kConfigSlotCount; ++k) {
        const ConfigSlot& slot = d.slots[static_cast<std::size_t>(k)];
        const int base = 6 * k;
        reply[base + 1] = (k < 9 ? "Config0" : "Config") + std::to_string(k + 1);
        reply[base + 2] = slot.used ? slot.name : std::string();
        reply[base + 3] = slot.used ? slot.group : -1;
        reply[base + 4] = slot.used ? slot.masterState : 0;
        reply[base + 5] = slot.used && k == d.activeConfig ? 1 : 0;
        reply[base + 6] = "_EOS_STRING_CONTENT_54978654";
    }
    return reply;
}

struct FamilyMethods {
    CodeFamily family;
    const char* get;
    const char* set;
};

// addConfigDataMethods registers one get and one set per row of this table.
constexpr FamilyMethods kFamilyMethods[] = {
    {CodeFamily::Ecc200, "xmlGetECC200Data", "xmlSetECC200Data"},
    {CodeFamily::Pdf417, "xmlGetPDF417Data", "xmlSetPDF417Data"},
    {CodeFamily::QrCode, "xmlGetQRCodeData", "xmlSetQRCodeData"},
    {CodeFamily::Aztec, "xmlGetAztecCodeData", "xmlSetAztecCodeData"},
    {CodeFamily::BarCode, "xmlGetBarcodeData", "xmlSetBarcodeData"},
};

// The library appends one more end marker to every code-data set.
constexpr int kCodeDataTrailingEnds = 1;

// A record of the whole sensor: its get, and a set of exactly its shape.
void addWholeRecordMethods(XmlRpcServer& server, ParameterStore& store, const char* get, const char* set,
                           std::string_view shape, XmlRpcValue SensorRecords::*record) {
    // The get answers the whole stored record. The set checks the parameters against the shape and
    // then replaces the stored record with them whole.
    server.setMethod(get, [&store, record](const XmlRpcValue&) {
        return store.with([record](SensorRecords& r) { return recordReply(r.*record); });
    });
    server.setMethod(set, [&store, shape, record](const XmlRpcValue& params) {
        if (!matchesShape(params, shape, 0)) return statusReply(kSimBadArguments);
        return store.with([&](SensorRecords& r) {
            r.*record = params;
            return statusReply(kSimOk);
        });
    });
}

void addConfigDataAccess(XmlRpcServer& server, SensorModel& model) {
    // [id]: 0 the configuration being edited, 2 the active one. Scripted, so
    // tests can make a read fail.
    server.setMethod(
        "xmlGetConfigData", scripted(model.script(), "xmlGetConfigData", [&model](const XmlRpcValue& params) {
            // An id that is missing or not an int compares unequal to both constants, so it falls
            // through to kSimBadArguments.
            const auto id = intParam(params, 0);
            return model.access([&](SensorData& d) {
                if (id == kEditedConfiguration) {
                    const SlotParameters* edited = editedParameters(d);
                    return edited ? recordReply(edited->configData) : statusReply(kSimNotEditing);
                }
                if (id != kActiveConfiguration) return statusReply(kSimBadArguments);
                // A negative activeConfig means no configuration is active.
                if (d.activeConfig < 0) return statusReply(kSimNoConfiguration);
                return recordReply(
                    d.slots[static_cast<std::size_t>(d.activeConfig)].data.parameters.configData);
            });
        }));
    server.setMethod("xmlGetInfoConfig", [&model](const XmlRpcValue& params) {
        const auto ref = slotParam(params);
        if (!ref) return statusReply(kSimBadArguments);
        return model.access([&](SensorData& d) {
            // The reference is checked with model.check before its index is used on slots.
            if (int status = model.check(*ref); status != kSimOk) return statusReply(status);
            return recordReply(d.slots[static_cast<std::size_t>(ref->index)].data.parameters.configData);
        });
    });
    // The plain form changes the leading part and keeps the extended options.
    // Scripted, so tests can make a write fail.
    server.setMethod("xmlSetConfigData",
                     scripted(model.script(), "xmlSetConfigData", [&model](const XmlRpcValue& params) {
                         return model.access([&](SensorData& d) {
                             SlotParameters* edited = editedParameters(d);
                             if (!edited) return statusReply(kSimNotEditing);
                             // The extended shape is tried first and stores every parameter. The
                             // plain shape stores all but the last, so ten plain parameters write
                             // configData[0..8] and leave the later elements as they were.
                             if (matchesShape(params, shape::kConfigExtendedData, 0))
                                 takeElements(edited->configData, params, params.size());
                             else if (matchesShape(params, shape::kConfigData, 0))
                                 takeElements(edited->configData, params, params.size() - 1);
                             else
                                 return statusReply(kSimBadArguments);
                             return statusReply(kSimOk);
                         });
                     }));
}

}  // namespace

// Also sets plausibleRecords and replaces every slot's parameters with plausibleSlotParameters(k).
void usePlausibleRecords(SensorModel& model) {
    model.access([](SensorData& d) {
        d.plausibleRecords = true;
        for (int k = 0; k < kConfigSlotCount; ++k)
            d.slots[static_cast<std::size_t>(k)].data.parameters = plausibleSlotParameters(k);
    });
}

void activateLineConfiguration(SensorModel& model) {
    model.access([](SensorData& d) {
        ConfigSlot& slot = d.slots[0];
        slot.used = true;
        slot.name = encodeSensorText("Line 1");
        slot.group = -1;
        d.activeConfig = 0;
        d.activeGroup = -1;
    });
}

void addConfigDataMethods(XmlRpcServer& server, SensorModel& model, ParameterStore& store) {
    // Gives every slot fresh SlotParameters(k), dropping whatever records were there before.
    model.access([](SensorData& d) {
        for (int k = 0; k < kConfigSlotCount; ++k)
            d.slots[static_cast<std::size_t>(k)].data.parameters = SlotParameters(k);
    });
    server.setMethod("xmlGetConfigList", [&model](const XmlRpcValue&) {
        return model.access([](SensorData& d) { return configList(d); });
    });
    addConfigDataAccess(server, model);
    addWholeRecordMethods(server, store, "xmlGetSensorGlobals", "xmlSetSensorGlobals", shape::kSensorGlobals,
                          &SensorRecords::sensorGlobals);
    addWholeRecordMethods(server, store, "xmlGetGroupList", "xmlSetGroupList", shape::kGroupList,
                          &SensorRecords::groupList);

    for (const FamilyMethods& m : kFamilyMethods) {
        const CodeFamily family = m.family;
        server.setMethod(m.get, [&model, family](const XmlRpcValue&) {
            return model.access([&](SensorData& d) {
                SlotParameters* edited = editedParameters(d);
                return edited ? recordReply(edited->codeDataOf(family)) : statusReply(kSimNotEditing);
            });
        });
        // matchesShape is told to expect kCodeDataTrailingEnds extra end markers. Only
        // shape.size() elements are then copied, so the trailing marker the library appends is
        // never stored.
        server.setMethod(m.set, scripted(model.script(), m.set, [&model, family](const XmlRpcValue& params) {
                             const std::string_view shape = shapeOf(family);
                             return model.access([&](SensorData& d) {
                                 SlotParameters* edited = editedParameters(d);
                                 if (!edited) return statusReply(kSimNotEditing);
                                 if (!matchesShape(params, shape, kCodeDataTrailingEnds))
                                     return statusReply(kSimBadArguments);
                                 takeElements(edited->codeDataOf(family), params,
                                              static_cast<int>(shape.size()));
                                 return statusReply(kSimOk);
                             });
                         }));
    }
}

}  // namespace vt::sim

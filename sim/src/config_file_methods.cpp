/*
 * Serves the xmlDownloadConfig and xmlUploadConfig calls, either against a plain ConfigFileStore
 * of byte blobs keyed by slot number or against the sensor model's configuration slots. For the
 * model, a slot travels as a file. configFileOf writes a marker line and then the XML of one array
 * holding the slot's name, group, configuration data, per-family code data and per-form quality
 * records. slotOfConfigFile checks the marker and the array length before copying the parameter
 * records back. Both method pairs share one argument check, so both reject malformed calls with
 * the same status before touching their storage.
 */
#include "sim/config_file_methods.h"

#include <string_view>

#include "sim/sensor_model.h"
#include "sim/status_reply.h"

namespace vt::sim {

namespace {

using XmlRpc::XmlRpcValue;

// True only for an array of exactly count elements whose first three are an int, a string and an
// int; upload callers pass 4 and check the fourth element themselves.
bool slotArguments(const XmlRpcValue& params, int count) {
    return params.getType() == XmlRpcValue::TypeArray && params.size() == count &&
           params[0].getType() == XmlRpcValue::TypeInt && params[1].getType() == XmlRpcValue::TypeString &&
           params[2].getType() == XmlRpcValue::TypeInt;
}

}  // namespace

// Replaces any blob already held for the slot; the mutex lets calls from several server threads
// share one store.
void ConfigFileStore::set(int slot, Bytes bytes) {
    std::lock_guard lock(mutex_);
    files_[slot] = std::move(bytes);
}

// Returns a copy taken under the lock, so the caller's bytes stay valid after a later set on the
// same slot.
std::optional<ConfigFileStore::Bytes> ConfigFileStore::get(int slot) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(slot);
    if (found == files_.end()) return std::nullopt;
    return found->second;
}

void addConfigFileMethods(XmlRpcServer& server, ConfigFileStore& store) {
    server.setMethod("xmlDownloadConfig", [&store](const XmlRpcValue& params) {
        if (!slotArguments(params, 3)) return statusReply(kConfigFileBadArguments);
        // Only the slot number picks the blob; the string and the second int are checked for type
        // but not used.
        std::optional<ConfigFileStore::Bytes> bytes = store.get(params[0].asInt());
        if (!bytes) return statusReply(kConfigFileNoConfiguration);
        XmlRpcValue reply = statusReply(0);
        // The file bytes go into element 1 of the success reply.
        reply[1] = std::move(*bytes);
        return reply;
    });
    server.setMethod("xmlUploadConfig", [&store](const XmlRpcValue& params) {
        if (!slotArguments(params, 4) || params[3].getType() != XmlRpcValue::TypeBase64)
            return statusReply(kConfigFileBadArguments);
        store.set(params[0].asInt(), params[3].asBinary());
        return statusReply(0);
    });
}

namespace {
constexpr std::string_view kFileMagic = "VTCFG1\n";
}  // namespace

// Element order fixes the file layout: 0 name, 1 group, 2 configuration data, then kCodeFamilies
// code records from 3, then kQualityForms quality records; slotOfConfigFile reads the same
// positions.
ConfigFileStore::Bytes configFileOf(const ConfigSlot& slot) {
    XmlRpcValue record;
    record[0] = slot.name;
    record[1] = slot.group;
    record[2] = slot.data.parameters.configData;
    for (int f = 0; f < kCodeFamilies; ++f)
        record[3 + f] = slot.data.parameters.codeData[static_cast<std::size_t>(f)];
    for (int q = 0; q < kQualityForms; ++q)
        record[3 + kCodeFamilies + q] = slot.data.parameters.quality[static_cast<std::size_t>(q)];
    const std::string text = std::string(kFileMagic) + record.toXml();
    return ConfigFileStore::Bytes(text.begin(), text.end());
}

bool slotOfConfigFile(const ConfigFileStore::Bytes& bytes, ConfigSlot& slot) {
    const std::string text(bytes.begin(), bytes.end());
    // A text shorter than the marker also fails this comparison, so an empty upload is rejected
    // here.
    if (text.compare(0, kFileMagic.size(), kFileMagic) != 0) return false;
    int offset = static_cast<int>(kFileMagic.size());
    XmlRpcValue record;
    // The size check refuses a file whose array length differs from 3 plus the family and form
    // counts, instead of reading its records into the wrong entries.
    if (!record.fromXml(text, &offset) || record.getType() != XmlRpcValue::TypeArray ||
        record.size() != 3 + kCodeFamilies + kQualityForms)
        return false;
    // Name and group at elements 0 and 1 are not read back; the uploading call supplies them. The
    // slot is written only after every check has passed.
    slot.data.parameters.configData = record[2];
    for (int f = 0; f < kCodeFamilies; ++f)
        slot.data.parameters.codeData[static_cast<std::size_t>(f)] = record[3 + f];
    for (int q = 0; q < kQualityForms; ++q)
        slot.data.parameters.quality[static_cast<std::size_t>(q)] = record[3 + kCodeFamilies + q];
    return true;
}

void addConfigFileMethods(XmlRpcServer& server, SensorModel& model) {
    server.setMethod("xmlDownloadConfig", [&model](const XmlRpcValue& params) {
        if (!slotArguments(params, 3)) return statusReply(kConfigFileBadArguments);
        const SlotRef ref{params[0].asInt(), params[1].asString(), params[2].asInt()};
        return model.access([&](SensorData& d) {
            // The reference is checked in the same access call that reads the slot, so the index
            // used below has been validated.
            if (const int status = model.check(ref); status != kSimOk) return statusReply(status);
            XmlRpcValue reply = statusReply(0);
            reply[1] = configFileOf(d.slots[static_cast<std::size_t>(ref.index)]);
            return reply;
        });
    });
    server.setMethod("xmlUploadConfig", [&model](const XmlRpcValue& params) {
        if (!slotArguments(params, 4) || params[3].getType() != XmlRpcValue::TypeBase64)
            return statusReply(kConfigFileBadArguments);
        const int index = params[0].asInt();
        const std::string name = params[1].asString();
        const int group = params[2].asInt();
        ConfigSlot loaded;
        // Checks run in this order: a bad file, an empty name or a group outside -1 to
        // kGroupCount-1 give kSimBadArguments before a bad index gives kSimBadIndex; e.g. an
        // out-of-range index with an empty name reports bad arguments.
        if (!slotOfConfigFile(params[3].asBinary(), loaded) || name.empty() || group < -1 ||
            group >= kGroupCount)
            return statusReply(kSimBadArguments);
        if (index < 0 || index >= kConfigSlotCount) return statusReply(kSimBadIndex);
        return model.access([&](SensorData& d) {
            ConfigSlot& slot = d.slots[static_cast<std::size_t>(index)];
            // Uploads go only into unused slots; an occupied one is left as it is.
            if (slot.used) return statusReply(kSimSlotInUse);
            loaded.used = true;
            loaded.name = name;
            loaded.group = group;
            // The loaded slot replaces the old one whole, with the file's parameters, the call's
            // name and group, and a master state of 0; its other fields keep ConfigSlot's
            // defaults.
            loaded.masterState = 0;
            slot = std::move(loaded);
            return statusReply(0);
        });
    });
}

}  // namespace vt::sim

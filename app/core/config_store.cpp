/*
 * Builds the manager's slot and group picture from the sensor's lists, and holds the rules around
 * it that need no window. BuildConfigStore passes the configuration list through a local
 * CConfigMngt map and orders the slots by group key. The tree functions chain: ConfigIcon picks an
 * icon, CutIcon and UncutIcon toggle its cut mark, and SelectionKindOf classifies the selected
 * icon. CommandStatesFor then turns that classification into button states. Every function works
 * only on its arguments and keeps no shared state.
 */
#include "core/config_store.h"

#include <algorithm>

#include "core/config_mngt.h"
#include "core/control_chars.h"
#include "core/text_escape.h"

// An empty optional marks a free slot.
int ConfigStore::CheckFreeSlot() const {
    return std::any_of(configSlots.begin(), configSlots.end(), [](const auto& s) { return !s; }) ? 0 : -1;
}

bool ConfigStore::IsAnyConfigActive() const {
    return std::any_of(configSlots.begin(), configSlots.end(), [](const auto& s) { return s && s->active; });
}

// Linear scan over the 32 slots that returns the first slot carrying the number.
const CConfig* ConfigStore::Find(int number) const {
    for (const auto& s : configSlots)
        if (s && s->number == number) return &*s;
    return nullptr;
}

bool ConfigStore::GroupHasConfig(int group) const {
    return std::any_of(configSlots.begin(), configSlots.end(),
                       [group](const auto& s) { return s && s->group == group; });
}

// Example: if the slots carry 1 and 3 and current is 3, the result is 2, 3, 4 .. 32.
std::vector<int> ConfigStore::FreeNumbers(int current) const {
    std::vector<int> out;
    for (int n = 1; n <= kConfigSlots; ++n)
        if (n == current || !Find(n)) out.push_back(n);
    return out;
}

ConfigStore BuildConfigStore(const ParameterList& configList, const ParameterList& groupList) {
    ConfigStore store;
    for (int g = 1; g <= kConfigGroups; ++g) {
        const std::size_t i = static_cast<std::size_t>(g - 1);
        // Entry i of the group list names group i+1. A shorter list leaves the remaining names
        // empty, and entries past 8 are never read.
        if (i < groupList.size())
            store.groupNames[static_cast<std::size_t>(g)] = DecodeSensorText(groupList[i].stringValue);
    }
    // The local CConfigMngt serves only as the map builder; none of its library wrappers are
    // called here.
    CConfigMngt table;
    table.RebuildConfigMap(configList);
    // By group key -1 (no group), 0 .. 7; within a key in list order (the
    // map's keys are list positions).
    std::size_t next = 0;
    // Keys outside -1..7 are never visited, so such entries get no slot. Once the slots are full,
    // the inner break ends the current key and the loop condition ends the rest.
    for (int key = -1; key < kConfigGroups && next < store.configSlots.size(); ++key) {
        for (const auto& [position, entry] : table.ConfigMap()) {
            if (entry.values[0] != key) continue;
            if (next >= store.configSlots.size()) break;
            CConfig c;
            bool encoded = false;
            c.name = DecodeSensorText(entry.name, &encoded);
            // Records whether the name arrived encoded, so that AddressedName later knows whether
            // to escape it.
            c.nameEncoded = encoded ? 1 : 0;
            c.number = entry.group + 1;  // the list's slot counter is the configuration index
            // Key -1 becomes group 0 (no group), and key 0 becomes group 1.
            c.group = key + 1;
            c.masterState = entry.values[1];
            c.active = entry.values[2];
            store.configSlots[next++] = std::move(c);
        }
    }
    return store;
}

std::u16string ConfigNumberText(int number) {
    std::string digits = std::to_string(number);
    // 7 gives "07" and 12 gives "12"; a negative number such as -1 stays unpadded as "-1".
    if (number >= 0 && number <= 9) digits = "0" + digits;
    return std::u16string(digits.begin(), digits.end());
}

std::u16string ConfigItemText(const CConfig& config) {
    return u"(" + ConfigNumberText(config.number) + u") " + config.name;
}

std::u16string AddressedName(const CConfig& config) {
    return config.nameEncoded ? config.name : EscapeText(config.name);
}

int ConfigIcon(const CConfig& config) {
    using namespace TreeIcon;
    // Ungrouped configurations show only active or plain. Grouped ones show their master state
    // 1..3, and any other state shows the plain icon whatever the active flag.
    if (config.group == 0) return config.active ? kActiveConfig : kConfig;
    switch (config.masterState) {
        case 1:
            return kMaster1;
        case 2:
            return kMaster2;
        case 3:
            return kMaster3;
        default:
            return kConfig;
    }
}

// CutIcon and UncutIcon are inverses over the five configuration icons; group and sensor icons
// pass through unchanged.
int CutIcon(int icon) {
    using namespace TreeIcon;
    switch (icon) {
        case kActiveConfig:
            return kActiveConfigCut;
        case kMaster2:
            return kMaster2Cut;
        case kConfig:
            return kConfigCut;
        case kMaster1:
            return kMaster1Cut;
        case kMaster3:
            return kMaster3Cut;
        default:
            return icon;
    }
}

int UncutIcon(int icon) {
    using namespace TreeIcon;
    switch (icon) {
        case kActiveConfigCut:
            return kActiveConfig;
        case kMaster2Cut:
            return kMaster2;
        case kConfigCut:
            return kConfig;
        case kMaster1Cut:
            return kMaster1;
        case kMaster3Cut:
            return kMaster3;
        default:
            return icon;
    }
}

// Cut and uncut forms give the same state, so a cut-marked item is classified like its uncut icon.
int MasterStateOfIcon(int icon) {
    using namespace TreeIcon;
    switch (icon) {
        case kMaster1:
        case kMaster1Cut:
            return 1;
        case kMaster2:
        case kMaster2Cut:
            return 2;
        case kMaster3:
        case kMaster3Cut:
            return 3;
        default:
            return 0;
    }
}

// Capture and group requests: state 2 gives 3 and 3; state 1 gives 0 and 3; state 3 gives 2 and 2;
// any other state gives 1 and 2.
int MasterRequestType(int masterState, bool capture) {
    switch (masterState) {
        case 2:
            return 3;
        case 1:
            return capture ? 0 : 3;
        case 3:
            return 2;
        default:
            return capture ? 1 : 2;
    }
}

SelectionKind SelectionKindOf(int icon, bool parentIsRoot) {
    using namespace TreeIcon;
    // A negative icon counts as the root as well.
    if (icon < 0 || icon == kSensor) return SelectionKind::Root;
    if (icon == kGroup || icon == kActiveGroup) return SelectionKind::Group;
    if (parentIsRoot) return SelectionKind::Ungrouped;
    // Master states 2 and 3 count as high; 1 and none count as low.
    return MasterStateOfIcon(icon) >= 2 ? SelectionKind::GroupedHigh : SelectionKind::GroupedLow;
}

bool PasteAllowed(SelectionKind kind, bool clipboardFilled) {
    return clipboardFilled && (kind == SelectionKind::Root || kind == SelectionKind::Group);
}

ConfigCommandStates CommandStatesFor(SelectionKind kind, bool groupHasConfig, bool active,
                                     bool clipboardFilled) {
    ConfigCommandStates st;
    auto& on = st.on;
    const bool top = kind == SelectionKind::Root || kind == SelectionKind::Group;
    const bool config = !top;
    on[0] = top;  // New
    // Index i is button 1048+i and menu kConfigMenuIds[i]. A grouped configuration never enables
    // Activate.
    on[1] = (kind == SelectionKind::Group && groupHasConfig && !active) ||
            (kind == SelectionKind::Ungrouped && !active);                            // Activate
    for (int i : {2, 3, 4, 5, 6, 8, 10}) on[static_cast<std::size_t>(i)] = config;    // Edit .. Copy
    on[7] = top;                                                                      // Download to device
    on[9] = kind == SelectionKind::GroupedLow || kind == SelectionKind::GroupedHigh;  // Capture master
    on[11] = PasteAllowed(kind, clipboardFilled);                                     // Paste
    on[12] = kind == SelectionKind::GroupedLow;                                       // Group master
    // ComputeDialogControls enables Upload when fileTransfer is 1 and Delete when newDelete is 0,
    // which is the case with a configuration selected. With the root or a group selected, New and
    // Download are enabled instead.
    st.fileTransfer = config ? 1 : 0;
    st.newDelete = config ? 0 : 1;
    return st;
}

namespace {
bool BlankEdge(std::u16string_view name) {
    // Only spaces count, not tabs. An empty name is false here, so emptiness is reported by its
    // own check.
    return !name.empty() && (name.front() == u' ' || name.back() == u' ');
}
}  // namespace

int CheckNewName(std::u16string_view name, bool skipEdges) {
    if (name.empty()) return 6034;
    if (HasControlChars(name)) return 46524;
    if (!skipEdges && BlankEdge(name)) return 6038;
    return 0;
}

// Same tests as CheckNewName in another order, so a name can get a different id: u" a\t" gives
// 46524 from CheckNewName but 6038 here.
int CheckRenameName(std::u16string_view name, bool skipEdges) {
    if (!skipEdges && BlankEdge(name)) return 6038;
    if (name.empty()) return 6034;
    if (HasControlChars(name)) return 46524;
    return 0;
}

std::u16string TrimName(std::u16string_view name) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::size_t b = 0, e = name.size();
    while (b < e && blank(name[b])) ++b;
    while (e > b && blank(name[e - 1])) --e;
    // For example, u"\t ab  " gives u"ab", and an all-blank name gives an empty string.
    return std::u16string(name.substr(b, e - b));
}

/*
 * Turns the connection panel's fields into the sensor's address and port, and reads the live
 * image's port from the sensor's global settings. GetSensorAddress takes four typed octets first.
 * Failing that, it takes a saved connection's address, or the scan's record when the connect came
 * from the scan. Each fallback address is split and rejoined, so it must have four dotted parts. A
 * port that is 0 or unusable gives the header's default.
 */
#include "core/sensor_address.h"

#include <algorithm>

#include "core/join_address.h"
#include "core/sensor_info.h"
#include "records/sensor_configuration.h"
#include "text/text_codecs.h"

namespace {

bool AllFilled(const std::array<std::u16string, 4>& parts) {
    return std::none_of(parts.begin(), parts.end(), [](const std::u16string& p) { return p.empty(); });
}

bool NoneFilled(const std::array<std::u16string, 4>& parts) {
    return std::all_of(parts.begin(), parts.end(), [](const std::u16string& p) { return p.empty(); });
}

// A dotted address split and joined again, so its octets read as decimal;
// empty unless it has four parts.
std::u16string Rejoined(const std::u16string& address) {
    std::string utf8;
    Utf16ToUtf8String(utf8, address);
    std::array<std::string, 4> parts;
    CSensorInfo::SplitIP(utf8, parts);
    std::array<std::u16string, 4> wide;
    for (std::size_t i = 0; i < parts.size(); ++i) Utf8ToUtf16String(wide[i], parts[i]);
    // Example: "192.168.1" leaves the third part empty, since SplitIP finds only two dots, so no
    // address comes back.
    return AllFilled(wide) ? JoinAddress(wide) : std::u16string();
}

// Only up to nine digits are read, so the long cannot overflow an int; an empty field or one like
// "80a" gives 0, which GetSensorPort turns into the default port.
int DecimalOrZero(const std::u16string& text) {
    long value = 0;
    if (text.empty() || text.size() > 9) return 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
    }
    return static_cast<int>(value);
}

}  // namespace

SensorAddressChoice GetSensorAddress(const ConnectionPanelFields& f) {
    SensorAddressChoice choice;
    if (AllFilled(f.octets)) {
        choice.address = JoinAddress(f.octets);
        return choice;
    }
    // With no complete typed address and a connect not from the scan, only the saved connection's
    // address is tried; if it has no four parts the address stays empty.
    if (!f.connectFromScan) {
        choice.address = Rejoined(f.bookmarkAddress);
        choice.fromBookmark = true;
        choice.connectionName = f.bookmarkName;
    }
    if (choice.address.empty() && f.connectFromScan) {
        choice.address = Rejoined(f.scanAddress);
        choice.fromBookmark = false;
    }
    return choice;
}

int GetSensorPort(const ConnectionPanelFields& f) {
    // Example: octets all empty and bookmarkPort 0 give 0 here and so 8080.
    const int port = NoneFilled(f.octets) ? f.bookmarkPort : DecimalOrZero(f.portText);
    return port == 0 ? kDefaultSensorPort : port;
}

int LiveImagePortOf(const ParameterList& sensorGlobals) {
    SensorNetworkSettings network;
    // A list without the item leaves the field 0: the default.
    CSensorConfiguration::GetInstance()->ExtractNetwork(sensorGlobals, network);
    return network.LiveImagePort >= 1 && network.LiveImagePort <= 65535 ? network.LiveImagePort
                                                                        : kDefaultLiveImagePort;
}

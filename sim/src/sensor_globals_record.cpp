/*
 * Converts a sensor's global settings between a SensorGlobalsRecord and the positional XmlRpc
 * array described by shape::kSensorGlobals, and reads or replaces that array inside a
 * ParameterStore. Two tables of member pointers map each record field to its array position.
 * Writing and reading walk the same tables, so the two directions stay in step. encodeSensorText
 * is a separate helper that packs text into 6-bit symbols.
 */
#include "sim/sensor_globals_record.h"

#include "sim/parameter_shapes.h"

namespace vt::sim {

using XmlRpc::XmlRpcValue;

namespace {

// Indexed by a 6-bit value, so it must hold exactly 64 characters.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+#";

// Where each field sits in shape::kSensorGlobals.
struct TextField {
    int position;
    std::string SensorGlobalsRecord::*member;
};
struct IntField {
    int position;
    int SensorGlobalsRecord::*member;
};

using R = SensorGlobalsRecord;
constexpr TextField kTextFields[] = {
    {0, &R::name},       {1, &R::location}, {3, &R::sensorType}, {6, &R::ipAddress},
    {7, &R::subnetMask}, {8, &R::gateway},  {9, &R::macAddress}, {24, &R::segments},
};
constexpr IntField kIntFields[] = {
    {2, &R::fwRelease},
    {5, &R::dhcp},
    {10, &R::xmlRpcPort},
    {11, &R::liveImagePort},
    {14, &R::interfaceType},
    {15, &R::baudRate},
    {16, &R::stopBits},
    {17, &R::parity},
    {18, &R::tcpPort},
    {19, &R::protocolVersion},
    {20, &R::runIdleHeader},
    {21, &R::consumingAssemblyLength},
    {22, &R::enableSegmentation},
    {23, &R::segmentCount},
    {25, &R::answerControlByte},
    {26, &R::decodeControlByte},
    {27, &R::statusControlByte},
    {28, &R::sendConnectMessage},
    {31, &R::debouncedTrigger},
    {32, &R::laserMode},
    {33, &R::displayMode},
    {34, &R::failResultsToSave},
};

}  // namespace

std::string encodeSensorText(std::string_view utf8) {
    // The text is wrapped in 0x02 and 0x03 bytes before packing. An empty input still yields 2
    // bytes, which pack into three symbols plus one '_' pad: four characters.
    const std::string bytes = '\x02' + std::string(utf8) + '\x03';
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : bytes) {
        // Only the newest bits are read below, so bits pushed out of the top of the unsigned value
        // do no harm.
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 63];
        }
    }
    // A leftover of 2 or 4 bits is shifted left and filled with zeros to make one last symbol.
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    while (out.size() % 4 != 0) out += '_';
    return out;
}

XmlRpcValue sensorGlobalsWire(const SensorGlobalsRecord& record) {
    // Starts from an array of the shape's length holding default values. Positions in neither
    // table, such as 4 and 12, keep those defaults.
    XmlRpcValue wire = arrayOfShape(shape::kSensorGlobals, [](int, char) { return XmlRpcValue(); });
    for (const TextField& f : kTextFields) wire[f.position] = record.*f.member;
    for (const IntField& f : kIntFields) wire[f.position] = record.*f.member;
    return wire;
}

std::optional<SensorGlobalsRecord> sensorGlobalsOf(const XmlRpcValue& wire) {
    // A wire that does not match the shape gives no record at all, never a partly filled one.
    if (!matchesShape(wire, shape::kSensorGlobals, 0)) return std::nullopt;
    SensorGlobalsRecord record;
    for (const TextField& f : kTextFields) record.*f.member = wire[f.position].asString();
    for (const IntField& f : kIntFields) record.*f.member = wire[f.position].asInt();
    return record;
}

SensorGlobalsRecord sensorGlobals(ParameterStore& store) {
    // value() throws std::bad_optional_access when the stored array does not match the shape.
    return store.with([](SensorRecords& r) { return sensorGlobalsOf(r.sensorGlobals).value(); });
}

void setSensorGlobals(ParameterStore& store, const SensorGlobalsRecord& record) {
    // Replaces the whole stored array, so positions outside the tables go back to their defaults.
    store.with([&](SensorRecords& r) { r.sensorGlobals = sensorGlobalsWire(record); });
}

}  // namespace vt::sim

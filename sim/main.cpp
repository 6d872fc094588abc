// varnis-sim: a stand-in sensor on this machine, for trying the program
// without a real one. Stops on Ctrl+C or SIGTERM; a second one while it
// stops ends it at once.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/ipv4.h"
#include "sim/config_file_methods.h"
#include "sim/connection_methods.h"
#include "sim/discovery_responder.h"
#include "sim/live_image_methods.h"
#include "sim/live_image_source.h"
#include "sim/lock_methods.h"
#include "sim/method_faults.h"
#include "sim/parameter_methods.h"
#include "sim/pc_session.h"
#include "sim/reading_methods.h"
#include "sim/reading_model.h"
#include "sim/sensor_command_methods.h"
#include "sim/sensor_globals_record.h"
#include "sim/sensor_model.h"
#include "sim/sensor_state.h"
#include "sim/thread_start.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "usage_text.h"

namespace {

// The memory for an update's image is taken at the start; a larger image
// takes its own when it comes. Its text is a third larger, and the server
// keeps at most 32 MB of each.
constexpr long kDefaultImageMemoryMb = 8;
constexpr long kMaxImageMemoryMb = 20;
constexpr long kMaxAnswerLateMs = 600000;

// Exit statuses besides 0: scripts/run.sh offers another port only for the
// one taken. It checks the options as they are read here (names, values,
// messages) before its build; tests/scripts/run_script_test.py runs one
// table of arguments through both.
constexpr int kCannotListen = 1;
constexpr int kBadOption = 2;
constexpr int kPortTaken = 3;

void usage(std::FILE* to) {
    std::fputs(kUsageText, to);
}

// A whole number from 0 to max.
bool readNumber(const std::string& value, long max, const char* what, long& number) {
    char* end = nullptr;
    number = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || number < 0 || number > max) {
        std::fprintf(stderr, "varnis-sim: not %s: %s\n", what, value.c_str());
        return false;
    }
    return true;
}

bool readPort(const std::string& value, long& port) {
    return readNumber(value, 65535, "a port", port);
}

// "--answer-late METHOD=MS": that method's every call answered MS late.
bool readLateAnswer(const std::string& value, std::map<std::string, long>& late) {
    const auto equals = value.find('=');
    if (equals == std::string::npos || equals == 0) {
        std::fprintf(stderr, "varnis-sim: not METHOD=MS: %s\n", value.c_str());
        return false;
    }
    long ms = 0;
    if (!readNumber(value.substr(equals + 1), kMaxAnswerLateMs, "a delay in ms", ms)) return false;
    late[value.substr(0, equals)] = ms;
    return true;
}

// Tests: each thread of the simulator waits up to this long before its first
// step (VT_SIM_THREAD_START_DELAY_MS, at most 1000), as on a loaded machine.
void delayThreadStartsAsTheEnvironmentSays() {
    const char* text = std::getenv("VT_SIM_THREAD_START_DELAY_MS");
    long ms = 0;
    if (text != nullptr && readNumber(text, 1000, "a delay in ms", ms))
        vt::sim::setThreadStartDelay(std::chrono::milliseconds(ms));
}

// The simulator is ending: a stop signal from now on ends it at once.
void endOnTheNextStopSignal(const sigset_t& stopSignals) {
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
}

// The settings name the endpoints this sensor serves, so a connection
// saved from them ("Save bookmark data") reaches it again.
void nameOwnEndpoints(vt::sim::ParameterStore& parameters, const std::string& address, long xmlRpcPort,
                      long livePort) {
    vt::sim::SensorGlobalsRecord globals = vt::sim::sensorGlobals(parameters);
    globals.ipAddress = address;
    globals.xmlRpcPort = static_cast<int>(xmlRpcPort);
    globals.liveImagePort = static_cast<int>(livePort);
    vt::sim::setSensorGlobals(parameters, globals);
}

}  // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    long port = 8080;
    long discoveryPort = 113;
    long livePort = 50002;
    long readingPeriodMs = 0;
    long imageMemoryMb = kDefaultImageMemoryMb;
    long pollHoldMs = vt::sim::ReadingModel::kPollHold.count();
    std::map<std::string, long> answerLate;
    bool plausible = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--plausible") {
            plausible = true;
        } else if ((arg == "--address" || arg == "--port" || arg == "--discovery-port" ||
                    arg == "--live-port" || arg == "--reading-period-ms" || arg == "--image-memory" ||
                    arg == "--poll-hold-ms" || arg == "--answer-late") &&
                   i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--address") {
                if (!vt::parseIpv4(value.c_str())) {
                    std::fprintf(stderr, "varnis-sim: not an IPv4 address: %s\n", value.c_str());
                    return kBadOption;
                }
                address = value;
            } else if (arg == "--reading-period-ms") {
                if (!readNumber(value, 3600000, "a period", readingPeriodMs)) return kBadOption;
            } else if (arg == "--image-memory") {
                if (!readNumber(value, kMaxImageMemoryMb, "a size in MB", imageMemoryMb)) return kBadOption;
            } else if (arg == "--poll-hold-ms") {
                // A poll is answered within its 20 s: the model holds one 19 s at most.
                if (!readNumber(value, vt::sim::ReadingModel::kLongestPollHold.count(), "a hold in ms",
                                pollHoldMs))
                    return kBadOption;
            } else if (arg == "--answer-late") {
                if (!readLateAnswer(value, answerLate)) return kBadOption;
            } else if (!readPort(value, arg == "--port"             ? port
                                        : arg == "--discovery-port" ? discoveryPort
                                                                    : livePort)) {
                return kBadOption;
            }
        } else {
            usage(stderr);
            return kBadOption;
        }
    }
    delayThreadStartsAsTheEnvironmentSays();

    // Block the stop signals before any thread starts, then wait for one.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vt::sim::SensorState sensor;
    // Runs for hours: the call log and the update images stay bounded.
    vt::sim::ServerLimits limits;
    limits.maxLoggedCalls = 1000;
    vt::sim::XmlRpcServer server(address, static_cast<uint16_t>(port), limits);
    vt::sim::LiveImageSource liveImage;
    vt::sim::addConnectionMethods(server, sensor);
    vt::sim::addLiveImageMethods(server, liveImage);
    vt::sim::LockMethods lock;
    lock.install(server);
    vt::sim::UpdateMethods update;
    update.setImagesKept(0);
    update.install(server);
    update.prepareImageMemory(static_cast<std::size_t>(imageMemoryMb) * 1024 * 1024);
    vt::sim::SensorModel model;
    vt::sim::addSensorCommandMethods(server, model);
    // Configuration files come from and go to the slot table.
    vt::sim::addConfigFileMethods(server, model);
    vt::sim::ParameterStore parameters;
    nameOwnEndpoints(parameters, address, port, livePort);
    vt::sim::addParameterMethods(server, model, parameters);
    if (plausible) {
        vt::sim::usePlausibleRecords(model);
        vt::sim::activateLineConfiguration(model);
    }
    vt::sim::ReadingModel readings(model);
    vt::sim::addReadingMethods(server, model, readings);
    // After Freeze the current image is the scene the live image showed last.
    readings.showLiveImage(&liveImage);
    readings.setRate(std::chrono::milliseconds(readingPeriodMs));
    readings.setPollHold(std::chrono::milliseconds(pollHoldMs));
    for (const auto& [method, ms] : answerLate) {
        vt::sim::MethodFaults late;
        late.delay = std::chrono::milliseconds(ms);
        server.setFaults(method, late);
    }
    // What a PC holds ends when it disconnects or falls silent.
    vt::sim::PcSession session(model);
    session.install(server, sensor);
    if (!server.start()) {
        std::fprintf(stderr, "varnis-sim: %s\n", server.error().c_str());
        endOnTheNextStopSignal(stopSignals);
        return server.portTaken() ? kPortTaken : kCannotListen;
    }
    std::printf("varnis-sim: XML-RPC on %s:%u\n", server.address().c_str(), unsigned(server.port()));

    // The discovery query port is privileged: without root the sensor is
    // still reachable, just not found by a scan.
    // A scan finds the sensor under the name, mask and MAC its settings give.
    const vt::sim::SensorGlobalsRecord globals = vt::sim::sensorGlobals(parameters);
    vt::sim::DiscoveryIdentity identity;
    identity.name = vt::sim::kSensorName;
    identity.mask = globals.subnetMask;
    identity.mac = globals.macAddress;
    vt::sim::DiscoveryResponder discovery(identity);
    const uint32_t ownAddress = *vt::parseIpv4(address.c_str());
    const int discoveryError = discovery.start(ownAddress, static_cast<uint16_t>(discoveryPort));
    if (discoveryError == 0)
        std::printf("varnis-sim: discovery on %s:%u\n", address.c_str(), unsigned(discovery.port()));
    else
        std::fprintf(stderr, "varnis-sim: no discovery on %s:%ld: %s\n", address.c_str(), discoveryPort,
                     std::strerror(discoveryError));

    const int liveError = liveImage.start(ownAddress, static_cast<uint16_t>(livePort));
    if (liveError == 0)
        std::printf("varnis-sim: live image on %s:%u\n", address.c_str(), unsigned(liveImage.port()));
    else
        std::fprintf(stderr, "varnis-sim: no live image on %s:%ld: %s\n", address.c_str(), livePort,
                     std::strerror(liveError));

    // A port given as 0 is known only now.
    nameOwnEndpoints(parameters, server.address(), server.port(),
                     liveError == 0 ? liveImage.port() : livePort);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    endOnTheNextStopSignal(stopSignals);
    // Held polls answer now, so the server's stop waits for none of them.
    readings.shutdown();
    discovery.stop();
    server.stop();
    liveImage.stop();
    return 0;
}

// varnis-sim listens where it is told, says so, answers a connect and a
// discovery query, names its own endpoints in its settings, and ends on
// every way out: SIGTERM, SIGINT, a port another program holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include "child_process.h"
#include "dravik/dravik.h"
#include "full_backlog.h"
#include "loopback_address.h"
#include "sim/sensor_globals_record.h"
#include "sonvira/sonvira.h"
#include "xmlrpc/XmlRpcClient.h"

namespace {

using vt::test::ChildProcess;

// Each thread of the simulator waits a different while (up to 40 ms) before
// its first step, as on a loaded machine: a thread that took what it works
// with only once it ran could miss its stop, and the simulator never end.
const std::string kThreadsDelayed = "VT_SIM_THREAD_START_DELAY_MS=40";

// A varnis-sim on a loopback address of its own, every port ephemeral.
struct StartedSim {
    explicit StartedSim(std::vector<std::string> extra = {}, std::vector<std::string> environment = {},
                        vt::test::ChildProcess::Stderr stderrTo = vt::test::ChildProcess::Stderr::Own)
        : process(arguments(std::move(extra)), std::move(environment), stderrTo) {}

    std::vector<std::string> arguments(std::vector<std::string> extra) const {
        std::vector<std::string> argv{VT_BIN_DIR "/varnis-sim", "--address", address,       "--port", "0",
                                      "--discovery-port",       "0",         "--live-port", "0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    // The port of the next line, which must announce `what` on this address.
    int portOf(const std::string& what) {
        const std::string line = process.readLine();
        const std::string prefix = "varnis-sim: " + what + " on " + address + ":";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        return line.rfind(prefix, 0) == 0 ? std::atoi(line.substr(prefix.size()).c_str()) : 0;
    }
    XmlRpc::XmlRpcValue call(int port, const char* method) {
        XmlRpc::XmlRpcClient client(address.c_str(), port);
        XmlRpc::XmlRpcValue reply;
        if (!client.execute(method, XmlRpc::XmlRpcValue(), reply, 10.0)) reply.clear();
        return reply;
    }

    std::string address = vt::test::uniqueLoopbackAddress();
    vt::test::ChildProcess process;
};

TEST(VarnisSim, ListensWhereToldAndAnswersAConnect) {
    const std::string address = vt::test::uniqueLoopbackAddress();
    vt::test::ChildProcess sim(
        {VT_BIN_DIR "/varnis-sim", "--address", address, "--port", "0", "--discovery-port", "0"});
    const std::string line = sim.readLine();
    const std::string prefix = "varnis-sim: XML-RPC on " + address + ":";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::atoi(line.substr(prefix.size()).c_str());
    ASSERT_GT(port, 0);

    char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
    char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
    EXPECT_EQ(Connect(nullptr, "sim", address.c_str(), port, version, type), COMM_OK);
    EXPECT_STREQ(type, "K7M-2D Reader");
    Disconnect("sim");
    EXPECT_EQ(sim.stop(), 0);
}

// A scan finds it under the MAC of its own settings.
TEST(VarnisSim, AnnouncesTheMacOfItsSettings) {
    const std::string address = vt::test::uniqueLoopbackAddress();
    vt::test::ChildProcess sim(
        {VT_BIN_DIR "/varnis-sim", "--address", address, "--port", "0", "--discovery-port", "0"});
    sim.readLine();
    const std::string line = sim.readLine();
    const std::string prefix = "varnis-sim: discovery on " + address + ":";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    ::setenv("VT_DISCOVERY_PORT", line.substr(prefix.size()).c_str(), 1);
    SensorDiscoveryRecord record{};
    EXPECT_EQ(Sonvira_GetSensorInfo(address.c_str(), &record), SONVIRA_FOUND);
    ::unsetenv("VT_DISCOVERY_PORT");
    EXPECT_STREQ(record.mac, vt::sim::SensorGlobalsRecord{}.macAddress.c_str());
    EXPECT_EQ(record.dhcp, 0);
    EXPECT_EQ(sim.stop(), 0);
}

// A number out of its range, no number at all or an address that is none
// ends it with 2 before it listens; the image memory's bound is what the
// server keeps of a request, the poll hold's what keeps a poll within its 20 s.
TEST(VarnisSim, RefusesABadNumber) {
    const std::pair<const char*, const char*> bad[] = {{"--port", "70000"},
                                                       {"--image-memory", "21"},
                                                       {"--image-memory", "-1"},
                                                       {"--image-memory", "8MB"},
                                                       {"--reading-period-ms", "x"},
                                                       {"--address", "127.0.43.300"},
                                                       {"--poll-hold-ms", "19001"},
                                                       {"--poll-hold-ms", "-1"},
                                                       {"--answer-late", "xmlConnect"},
                                                       {"--answer-late", "=100"},
                                                       {"--answer-late", "xmlConnect=soon"},
                                                       {"--answer-late", "xmlConnect=600001"}};
    for (const auto& [option, value] : bad) {
        vt::test::ChildProcess sim({VT_BIN_DIR "/varnis-sim", "--address", vt::test::uniqueLoopbackAddress(),
                                    "--port", "0", option, value},
                                   {}, vt::test::ChildProcess::Stderr::Joined);
        EXPECT_EQ(sim.readLine().rfind("varnis-sim: not ", 0), 0u) << option << " " << value;
        EXPECT_EQ(sim.wait(), 2) << option << " " << value;
    }
}

// Asked for help, it answers on standard output and ends well; an unknown
// option prints the usage elsewhere and fails.
TEST(VarnisSim, HelpIsAnAnswerAndAnUnknownOptionAFault) {
    vt::test::ChildProcess help({VT_BIN_DIR "/varnis-sim", "--help"});
    EXPECT_EQ(help.readLine().rfind("usage: varnis-sim", 0), 0u);
    EXPECT_EQ(help.wait(), 0);
    vt::test::ChildProcess unknown({VT_BIN_DIR "/varnis-sim", "--colour"});
    EXPECT_EQ(unknown.readLine(), "");
    EXPECT_EQ(unknown.wait(), 2);
}

// --answer-late answers a method late, and, one call at a time, the call on
// another connection waits for it; --poll-hold-ms holds a poll with nothing
// to report that long.
TEST(VarnisSim, AnswersLateAndHoldsPollsAsTold) {
    using Clock = std::chrono::steady_clock;
    // Its trace tells when the late call has arrived.
    StartedSim sim({"--answer-late", "xmlGetSensorGlobals=1000", "--answer-late", "xmlGetConfigList=0",
                    "--poll-hold-ms", "600"},
                   {"VT_XMLRPC_VERBOSITY=2"}, vt::test::ChildProcess::Stderr::Joined);
    const int port = sim.portOf("XML-RPC");
    const auto before = Clock::now();
    std::thread late([&] { sim.call(port, "xmlGetSensorGlobals"); });
    std::string line;
    do line = sim.process.readLine();
    while (!line.empty() && line != "XmlRpcServer: method xmlGetSensorGlobals received.");
    if (line.empty()) {
        late.join();
        FAIL() << "the late call never arrived";
    }
    // Sent once the late call has arrived; answered only after it.
    EXPECT_EQ(sim.call(port, "xmlGetConfigList").getType(), XmlRpc::XmlRpcValue::TypeArray);
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(1000));
    late.join();

    const auto polled = Clock::now();
    EXPECT_EQ(sim.call(port, "xmlPollResults").getType(), XmlRpc::XmlRpcValue::TypeArray);
    EXPECT_GE(Clock::now() - polled, std::chrono::milliseconds(600));
    EXPECT_EQ(sim.process.stop(), 0);
}

// Its settings carry the address and ports it serves, so a connection saved
// from them reaches it again, and a scan reports the name they hold.
TEST(VarnisSim, SettingsNameWhatItServes) {
    StartedSim sim;
    const int port = sim.portOf("XML-RPC");
    const int discoveryPort = sim.portOf("discovery");
    const int livePort = sim.portOf("live image");
    ASSERT_GT(port, 0);
    ASSERT_NE(port, 8080);
    ASSERT_GT(livePort, 0);

    const XmlRpc::XmlRpcValue reply = sim.call(port, "xmlGetSensorGlobals");
    ASSERT_EQ(reply.getType(), XmlRpc::XmlRpcValue::TypeArray);
    XmlRpc::XmlRpcValue record;
    record.setSize(reply.size() - 1);
    for (int i = 1; i < reply.size(); ++i) record[i - 1] = reply[i];
    const auto globals = vt::sim::sensorGlobalsOf(record);
    ASSERT_TRUE(globals.has_value());
    EXPECT_EQ(globals->ipAddress, sim.address);
    EXPECT_EQ(globals->xmlRpcPort, port);
    EXPECT_EQ(globals->liveImagePort, livePort);

    ::setenv("VT_DISCOVERY_PORT", std::to_string(discoveryPort).c_str(), 1);
    SensorDiscoveryRecord found{};
    EXPECT_EQ(Sonvira_GetSensorInfo(sim.address.c_str(), &found), SONVIRA_FOUND);
    ::unsetenv("VT_DISCOVERY_PORT");
    EXPECT_EQ(globals->name, vt::sim::encodeSensorText(found.name));
    EXPECT_STREQ(found.mask, globals->subnetMask.c_str());
    EXPECT_EQ(sim.process.stop(), 0);
}

// With --plausible it comes up as a sensor on a running line: a
// configuration is active, so the monitor has one to read with.
TEST(VarnisSim, PlausibleSensorHasAnActiveConfiguration) {
    for (const bool plausible : {false, true}) {
        StartedSim sim(plausible ? std::vector<std::string>{"--plausible"} : std::vector<std::string>{});
        const XmlRpc::XmlRpcValue list = sim.call(sim.portOf("XML-RPC"), "xmlGetConfigList");
        ASSERT_EQ(list.getType(), XmlRpc::XmlRpcValue::TypeArray);
        int active = 0;
        for (int i = 0; i < list.size(); ++i)
            if (list[i].getType() == XmlRpc::XmlRpcValue::TypeString &&
                list[i].asString() == vt::sim::encodeSensorText("Line 1") && i + 3 < list.size() &&
                list[i + 3].getType() == XmlRpc::XmlRpcValue::TypeInt && list[i + 3].asInt() == 1)
                ++active;
        EXPECT_EQ(active, plausible ? 1 : 0) << list.toXml();
    }
}

// VT_XMLRPC_VERBOSITY traces the calls it answers on standard error.
TEST(VarnisSim, VerbosityFromTheEnvironmentTracesCalls) {
    for (const char* level : {"0", "1"}) {
        StartedSim sim({}, {std::string("VT_XMLRPC_VERBOSITY=") + level},
                       vt::test::ChildProcess::Stderr::Joined);
        const int port = sim.portOf("XML-RPC");
        char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
        char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
        ASSERT_EQ(Connect(nullptr, "sim", sim.address.c_str(), port, version, type), COMM_OK);
        Disconnect("sim");
        EXPECT_EQ(sim.process.stop(), 0);
        int traced = 0;
        for (std::string line = sim.process.readLine(); !line.empty(); line = sim.process.readLine())
            traced += line == "XmlRpcServer: method xmlConnect answered." ? 1 : 0;
        EXPECT_EQ(traced, level[0] == '1' ? 1 : 0) << "verbosity " << level;
    }
}

// On a port another program holds it says so and ends with 3 (the status
// that tells the port is taken), every time, in whatever order its threads
// come to run; its rate thread once missed the end and spun for ever.
TEST(VarnisSim, OnATakenPortSaysSoAndEndsEveryTime) {
    const vt::test::FullBacklog taken;
    ASSERT_TRUE(taken.ready());
    const std::string port = std::to_string(taken.port());
    for (int start = 0; start < 10; ++start) {
        ChildProcess sim(
            {VT_BIN_DIR "/varnis-sim", "--address", taken.address(), "--port", port, "--discovery-port", "0",
             "--live-port", "0", "--reading-period-ms", "500", "--image-memory", "0"},
            {kThreadsDelayed}, ChildProcess::Stderr::Joined);
        EXPECT_EQ(sim.readLine(), "varnis-sim: cannot listen on " + taken.address() + ":" + port +
                                      ": Address already in use");
        ASSERT_EQ(sim.waitWithin(ChildProcess::kHangLimit), 3) << "start " << start;
    }
}

// SIGTERM and SIGINT end it, its rate running, however far its threads got.
TEST(VarnisSim, EndsOnAStopSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        for (int start = 0; start < 3; ++start) {
            StartedSim sim({"--reading-period-ms", "5", "--image-memory", "0"}, {kThreadsDelayed});
            EXPECT_GT(sim.portOf("XML-RPC"), 0);
            EXPECT_EQ(sim.process.stopWith(signal), 0) << "signal " << signal << ", start " << start;
        }
    }
}

}  // namespace

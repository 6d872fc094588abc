// Calls without a limit of their own that the sensor takes and never
// answers, while its heartbeat answers all along (a sensor whose command
// handler hangs): each ends at the bound of its work, sent once, with the
// code of a reply that never came and no loss reported, and nothing asked
// beside it (the sensor takes one call at a time); the connection serves
// the next call. A call the sensor closes without a reply is not sent
// again. An upload goes on while the sensor takes its bytes and waits for
// its answer. A transfer goes on while its bytes flow and ends a
// bound after the last one. Bounds are shortened through the library's
// seam, so nothing waits out 30 s.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "dravik/files.h"
#include "eventually.h"
#include "short_limits.h"
#include "sim/config_file_methods.h"
#include "temp_dir.h"

using namespace std::chrono_literals;
using vt::sim::MethodFaults;

namespace {

// The bounds a twentieth: a command 1.5 s, a transfer 1.5 s after its last
// byte (a loaded machine answers an ordinary call well within that).
constexpr double kBoundScale = 1.0 / 20.0;
constexpr auto kBound = 1500ms;

class UnansweredCalls : public vt::test::CommandFixture {
protected:
    void SetUp() override {
        vt::sim::addConfigFileMethods(server, files);
        quickHeartbeat();
        vt::test::CommandFixture::SetUp();
        // Connected again, with a window for the heartbeat's word and the short bounds.
        Disconnect(nullptr);
        ASSERT_EQ(connect("sensor", window.window()), COMM_OK);
        server.clearCalls();
    }
    void TearDown() override {
        server.releaseHeld();
        vt::test::CommandFixture::TearDown();
    }

    bool lossReported() const {
        for (const auto& m : window.messages())
            if (m.wParam == SN_CONNECTION_LOST) return true;
        return false;
    }

    vt::test::ShortBounds bounds{kBoundScale};
    vt::test::RecordingTarget window;
    vt::sim::ConfigFileStore files;
    vt::test::TempDir dir;
};

struct HeldCall {
    const char* name;
    const char* method;
    std::function<int()> call;
    int expected;  // the export's code for a reply that never came
};
void PrintTo(const HeldCall& c, std::ostream* os) {
    *os << c.name;
}

class HeldCalls : public UnansweredCalls, public ::testing::WithParamInterface<HeldCall> {};

// The call ends at its bound, not at the client's five minutes, and is
// not sent again (a copy or a delete done twice), with the code of a reply
// that never came (a statistics reset read a missing reply as -39); the
// heartbeat asked nothing beside it (such a sensor could not answer before
// the call is done) and no loss was reported; the next call goes through.
TEST_P(HeldCalls, EndAtTheirBoundSentOnce) {
    const HeldCall& c = GetParam();
    server.setFaults(c.method, MethodFaults{.hold = true});
    const std::size_t probes = server.countCalls("xmlHeartbeat");
    const std::size_t connections = server.connectionsAccepted();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(c.call(), c.expected);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, kBound);
    EXPECT_LT(took, 20s);  // the hold itself lasts a minute
    EXPECT_EQ(server.countCalls(c.method), 1u) << "sent again";
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), probes) << "asked beside the held call";
    EXPECT_EQ(server.connectionsAccepted(), connections) << "a second connection beside the held call";
    EXPECT_FALSE(lossReported());

    // The sensor takes one call at a time: the next call goes through once
    // the held one is done.
    server.releaseHeld();
    int state = -1;
    EXPECT_EQ(GetState(&state), COMM_OK);
    EXPECT_EQ(state, model.state());
}

INSTANTIATE_TEST_SUITE_P(Table, HeldCalls,
                         ::testing::Values(HeldCall{"Info", "xmlGetInfoConfig",
                                                    [] {
                                                        ParameterList list;
                                                        return GetInfoConfig(0, "Conf1", -1, &list, 1017);
                                                    },
                                                    COMM_NO_REPLY},
                                           HeldCall{"Copy", "xmlCopyConfig",
                                                    [] { return CopyConfig(0, "Conf1", -1, 3, "Conf4", -1); },
                                                    COMM_NO_REPLY},
                                           HeldCall{"ConfigList", "xmlGetConfigList",
                                                    [] {
                                                        ParameterList list;
                                                        return GetConfigList(&list);
                                                    },
                                                    COMM_NO_REPLY},
                                           HeldCall{"ResetStatistics", "xmlResetStatistics",
                                                    [] { return ResetStatistics(); }, COMM_NO_REPLY},
                                           HeldCall{"SensorTime", "xmlGetSensorCurrentTime",
                                                    [] {
                                                        char time[DRAVIK_SENSOR_TIME_SIZE] = {};
                                                        return GetSensorCurrentTime(time);
                                                    },
                                                    COMM_NO_REPLY}),
                         [](const auto& info) { return std::string(info.param.name); });

// About 1.2 KB of configuration file: a reply of about 1.7 KB, in 7
// pieces of 256 bytes 0.4 s apart: 2.4 s and more, past a command's bound.
vt::sim::ConfigFileStore::Bytes aFile() {
    return vt::sim::ConfigFileStore::Bytes(1200, 0x5A);
}
const MethodFaults kDrip{.dripBytes = 256, .dripInterval = 400ms};
constexpr auto kDripAtLeast = 2400ms;

// A download whose bytes come slowly but steadily goes on past the bound
// of a command and is written whole.
TEST_F(UnansweredCalls, ATransferGoesOnWhileItsBytesFlow) {
    files.set(2, aFile());
    server.setFaults("xmlDownloadConfig", kDrip);
    const auto file = dir.path() / "slow.cfg";
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(DownloadConfig(2, "Conf3", -1, file.c_str()), COMM_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, kDripAtLeast);
    EXPECT_EQ(std::filesystem::file_size(file), aFile().size());
    EXPECT_EQ(server.countCalls("xmlDownloadConfig"), 1u);
}

// A download whose bytes stop before the reply is whole (its length says
// more than comes) ends a bound after the last byte, sent once, and
// leaves no file behind.
TEST_F(UnansweredCalls, ATransferEndsABoundAfterItsLastByte) {
    files.set(2, aFile());
    MethodFaults stops = kDrip;
    stops.lengthField = vt::sim::LengthField::Wrong;
    server.setFaults("xmlDownloadConfig", stops);
    const auto file = dir.path() / "cut.cfg";
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(DownloadConfig(2, "Conf3", -1, file.c_str()), COMM_NO_REPLY);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, kDripAtLeast + kBound);
    EXPECT_LT(took, 30s);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(server.countCalls("xmlDownloadConfig"), 1u) << "sent again";
    EXPECT_FALSE(lossReported());
}

// The sensor closes the connection without a reply once the copy's
// request is in: the copy may have been made, so it is not sent again (it
// was, on a fresh connection, and a sensor that had made it answered -104).
// The broken connection counts as a failed probe and wakes the heartbeat,
// whose own probe goes out, is answered and finds the sensor: no loss.
TEST_F(UnansweredCalls, ACallClosedWithoutAReplyIsNotSentAgain) {
    server.setFaults("xmlCopyConfig", MethodFaults{.closeWithoutReply = true, .times = 1});
    const std::size_t connections = server.connectionsAccepted();
    EXPECT_EQ(CopyConfig(0, "Conf1", -1, 3, "Conf4", -1), COMM_NO_REPLY);
    EXPECT_EQ(server.countCalls("xmlCopyConfig"), 1u) << "sent again";
    const auto probesAfterTheCopy = [&] {
        std::size_t probes = 0;
        bool after = false;
        for (const vt::sim::ReceivedCall& call : server.calls()) {
            after = after || call.method == "xmlCopyConfig";
            probes += after && call.method == "xmlHeartbeat" ? 1 : 0;
        }
        return probes;
    };
    // The probe goes on a fresh connection, the one that replaces the
    // broken one, and round after round follows: the heartbeat takes the
    // probes' answers and lives. One that took none would reach two
    // failures in a row (the quick heartbeat's limit) and end with the loss
    // reported. Whether each probe kept its connection is not asked:
    // on a loaded machine one answer can miss the quick probe's 0.2 s and
    // the next probe goes on another connection, which is no loss.
    EXPECT_TRUE(vt::test::eventually([&] { return probesAfterTheCopy() >= 3; }))
        << "the heartbeat stopped after the broken call";
    EXPECT_GT(server.connectionsAccepted(), connections) << "no fresh connection after the broken one";
    EXPECT_FALSE(lossReported());
}

// A kept connection the sensor closed while idle is found before the next
// request goes out, and that request goes once on a fresh connection.
TEST_F(UnansweredCalls, AConnectionClosedWhileIdleIsReplacedBeforeTheCall) {
    server.setFaults("xmlResetStatistics", MethodFaults{.closeAfterReply = true, .times = 1});
    const std::size_t accepted = server.connectionsAccepted();
    ASSERT_EQ(ResetStatistics(), COMM_OK);
    // Closed by the sensor (or already replaced by the heartbeat's probe).
    ASSERT_TRUE(vt::test::eventually(
        [&] { return server.connectionsOpen() == 0 || server.connectionsAccepted() > accepted; }));
    EXPECT_EQ(ResetStatistics(), COMM_OK);
    EXPECT_EQ(server.countCalls("xmlResetStatistics"), 2u);
}

// A configuration file the sensor takes and then stores for longer than a
// transfer's silence (or takes slowly): the upload goes on while the
// sensor takes its bytes, then waits for the answer while the connection
// lives, and succeeds (it used to fail a silence after the client's last
// write, with a loss box, though the sensor stored the file).
struct SlowUpload {
    const char* name;
    MethodFaults faults;
    std::size_t fileBytes;
    std::chrono::milliseconds atLeast;  // past the bound's silence
};
void PrintTo(const SlowUpload& c, std::ostream* os) {
    *os << c.name;
}

class SlowUploads : public UnansweredCalls, public ::testing::WithParamInterface<SlowUpload> {};

TEST_P(SlowUploads, SucceedWhileTheSensorWorksOnThem) {
    const SlowUpload& c = GetParam();
    const auto file = dir.path() / "upload.cfg";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(c.fileBytes, 'U');
    }
    server.setFaults("xmlUploadConfig", c.faults);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, file.c_str()), COMM_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, c.atLeast);
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 1u);
    ASSERT_TRUE(files.get(2).has_value());
    EXPECT_EQ(files.get(2)->size(), c.fileBytes);
    EXPECT_FALSE(lossReported());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlowUploads,
    ::testing::Values(SlowUpload{"StoredLong", MethodFaults{.delay = 3500ms}, 1200, 3500ms},
                      // About 120 KB of request: what the sensor's first read leaves,
                      // 6,000 bytes each 0.3 s: 3 s and more.
                      SlowUpload{"ReadSlowly", MethodFaults{.readBytes = 6000, .readPause = 300ms}, 90000,
                                 2s}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Calls without a limit of their own that the sensor takes and never
// answers, while its heartbeat answers all along (a sensor whose command
// handler hangs): each ends at the bound of its work, sent once, with the
// code of a reply that never came and no loss reported; the connection
// serves the next call. A transfer goes on while its bytes flow and ends a
// bound after the last one. Bounds are shortened through the library's
// seam, so nothing waits out 30 s.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "dravik/files.h"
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
// not sent again (a copy or a delete done twice); the heartbeat went on
// answering meanwhile and no loss was reported; the next call goes through.
TEST_P(HeldCalls, EndAtTheirBoundSentOnce) {
    const HeldCall& c = GetParam();
    server.setFaults(c.method, MethodFaults{.hold = true});
    const std::size_t probes = server.countCalls("xmlHeartbeat");
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(c.call(), c.expected);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, kBound);
    EXPECT_LT(took, 20s);  // the hold itself lasts a minute
    EXPECT_EQ(server.countCalls(c.method), 1u) << "sent again";
    EXPECT_GT(server.countCalls("xmlHeartbeat"), probes) << "the heartbeat did not probe meanwhile";
    EXPECT_FALSE(lossReported());

    // The sensor answers one call at a time: the next one waits until the
    // held one is done.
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
                                                    [] { return ResetStatistics(); }, COMM_STATUS_NOT_INT}),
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

}  // namespace

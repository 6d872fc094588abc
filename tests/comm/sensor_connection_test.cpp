// The connection to a sensor that closes or resets it between calls or
// during one, refuses an upload on the way, or stops reading an upload:
// a call the sensor may have run is never sent again, what the sensor
// answered is what the call returns, an upload given up never reaches the
// sensor after, and none of it is a lost connection. An upload the sensor
// stops reading for longer than the upload's own rule ends at the rule's time.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "command_fixture.h"
#include "dravik/files.h"
#include "dravik/sensor_images.h"
#include "eventually.h"
#include "short_limits.h"
#include "sim/config_file_methods.h"
#include "temp_dir.h"

using namespace std::chrono_literals;
using vt::sim::ClosingReply;
using vt::sim::MethodFaults;

namespace {

class SensorConnection : public vt::test::CommandFixture {
protected:
    void SetUp() override {
        vt::sim::ServerLimits limits;
        // The sensor's small buffer: once it stops reading, its window closes.
        limits.receiveBufferBytes = 16 * 1024;
        server.setLimits(limits);
        vt::sim::addConfigFileMethods(server, files);
        quickHeartbeat();
        vt::test::CommandFixture::SetUp();
        reconnectWith(window);
    }
    // GetState `times` times, each result in a line ("0 0 0").
    std::string getStates(int times) {
        std::string results;
        for (int i = 0; i < times; ++i) {
            int state = -1;
            results += (i > 0 ? " " : "") + std::to_string(GetState(&state));
        }
        return results;
    }

    // A file of `bytes` to upload.
    std::filesystem::path aFile(std::size_t bytes) {
        const auto file = dir.path() / "upload.cfg";
        std::ofstream(file, std::ios::binary) << std::string(bytes, 'U');
        return file;
    }

    vt::test::RecordingTarget window;
    vt::sim::ConfigFileStore files;
    vt::test::TempDir dir;
};

// A sensor that answers in HTTP/1.0 (or says "Connection: close") closes
// after each reply: every call goes on a fresh connection (a call that goes
// once failed every other time, its request sent into the closing socket).
TEST_F(SensorConnection, ThatClosesAfterEachReplyAnswersEveryCall) {
    for (ClosingReply reply : {ClosingReply::Http10, ClosingReply::ConnectionClose}) {
        server.setFaults("xmlGetState", MethodFaults{.closingReply = reply});
        EXPECT_EQ(getStates(3), "0 0 0");
    }
    EXPECT_EQ(server.countCalls("xmlGetState"), 6u);
    EXPECT_FALSE(lossReported(window));
}

// A sensor that closes the connection after every reply, "help" and
// "xmlConnect" included: Connect sends the local address of the connection
// "help" was answered on, closed by then (it read the address from the
// closed connection and gave -38), and the calls, the heartbeat's probes
// and the Disconnect each go on a fresh connection.
TEST_F(SensorConnection, ThatClosesAfterEveryReplyIsConnectedAndAnswersEveryCall) {
    for (ClosingReply reply : {ClosingReply::Http10, ClosingReply::ConnectionClose}) {
        SCOPED_TRACE(reply == ClosingReply::Http10 ? "HTTP/1.0" : "Connection: close");
        Disconnect(nullptr);
        server.setClosingReplies(reply);
        server.clearCalls();
        const std::size_t connections = server.connectionsAccepted();
        ASSERT_EQ(connect("sensor", window.window()), COMM_OK);
        EXPECT_EQ(lastParams("xmlConnect")[0], XmlRpc::XmlRpcValue("127.0.0.1"));
        EXPECT_EQ(getStates(3), "0 0 0");
        EXPECT_TRUE(server.waitForCalls("xmlHeartbeat", 2, 10s)) << "the heartbeat stopped asking";
        EXPECT_EQ(Disconnect("sensor"), COMM_OK);
        EXPECT_EQ(server.countCalls("xmlDisconnect"), 1u);
        EXPECT_GE(server.connectionsAccepted() - connections, server.calls().size()) << "a connection kept";
    }
    EXPECT_FALSE(lossReported(window));
}

// The sensor resets the kept connection as the next request arrives,
// unread, with no close before it: the client cannot tell that from a
// sensor that ran the request and reset at once. A call with a limit of its
// own (it may go twice) goes once more on a fresh connection; a command or
// a state read, sent once, reports no reply and is not sent again. A close
// after the sensor read the request is the same for it.
TEST_F(SensorConnection, ThatResetsAKeptConnectionCostsOnlyACallThatGoesOnce) {
    server.setFaults("xmlSetState", MethodFaults{.closeAtNextRequest = true, .times = 1});
    EXPECT_EQ(SetState(9), COMM_OK);
    EXPECT_EQ(SetState(9), COMM_OK);
    EXPECT_EQ(server.countCalls("xmlSetState"), 2u);

    server.setFaults("xmlGetState", MethodFaults{.closeAtNextRequest = true, .times = 1});
    EXPECT_EQ(getStates(3), "0 11 0");
    EXPECT_EQ(server.countCalls("xmlGetState"), 2u) << "the reset call was sent again";

    server.setFaults("xmlGetState", MethodFaults{.closeWithoutReply = true, .times = 1});
    EXPECT_EQ(getStates(2), "11 0");
    EXPECT_EQ(server.countCalls("xmlGetState"), 4u) << "the closed call was sent again";
    EXPECT_FALSE(lossReported(window));
}

// A sensor that carries a call out and resets the connection before any
// byte of its reply: a call that goes once is not sent again, and tells no
// reply (a delete or a create sent twice answered "no configuration" or
// "slot used" though the first went through); an upload reset after the
// sensor read part of it is not sent again whole.
TEST_F(SensorConnection, ThatResetsAfterTakingACallIsNotSentItAgain) {
    ASSERT_EQ(CreateConfig(3, "{A}", 1), COMM_OK);
    ASSERT_EQ(CloseAndSave(), COMM_OK);
    server.setFaults("xmlDeleteConfig", MethodFaults{.resetAfterRunning = true, .times = 1});
    EXPECT_EQ(DeleteConfig(3, "{A}", 1), COMM_NO_REPLY);
    EXPECT_FALSE(model.snapshot().slots[3].used);
    EXPECT_EQ(server.countCalls("xmlDeleteConfig"), 1u);

    server.setFaults("xmlCreateConfig", MethodFaults{.resetAfterRunning = true, .times = 1});
    EXPECT_EQ(CreateConfig(4, "{B}", 1), COMM_NO_REPLY);
    ASSERT_TRUE(model.snapshot().editing.has_value());
    EXPECT_EQ(model.snapshot().editing->slot, 4);
    EXPECT_EQ(server.countCalls("xmlCreateConfig"), 2u);

    const auto file = dir.path() / "upload.cfg";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(1024 * 1024, 'U');
    }
    server.setFaults("xmlUploadConfig", MethodFaults{.resetMidRequest = true, .times = 1});
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, file.c_str()), COMM_NO_REPLY);
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 1u) << "sent again";
    EXPECT_FALSE(files.get(2).has_value());
    EXPECT_FALSE(lossReported(window));
}

// A sensor that runs calls and resets their connections, each call after
// the first on a fresh connection it accepted, is there: not lost. Two such
// calls in a row were counted as two failed probes and told as a loss
// whenever the heartbeat's round fell while it could not probe (a third
// call holding the connection). Another library's call out keeps it from
// probing here, and its rounds come only when a broken call wakes it, each
// after the call has ended: nothing but the broken calls is left for them.
TEST_F(SensorConnection, ThatResetsCallsInARowAfterRunningThemIsNotLost) {
    {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().heartbeat = {5000, 0.2, 2};
    }
    reconnectWith(window);
    ASSERT_EQ(CreateConfig(3, "{A}", 1), COMM_OK);
    const int outsideCall = SensorCallBegins(server.address().c_str(), server.port());
    ASSERT_NE(outsideCall, 0);
    const auto thenARound = [] { std::this_thread::sleep_for(300ms); };
    server.setFaults("xmlCloseAndSave", MethodFaults{.resetAfterRunning = true, .times = 1});
    EXPECT_EQ(CloseAndSave(), COMM_NO_REPLY);
    thenARound();  // the round takes the answers before it as life
    server.setFaults("xmlDeleteConfig", MethodFaults{.resetAfterRunning = true, .times = 1});
    EXPECT_EQ(DeleteConfig(3, "{A}", 1), COMM_NO_REPLY);
    thenARound();
    server.setFaults("xmlCreateConfig", MethodFaults{.resetAfterRunning = true, .times = 1});
    EXPECT_EQ(CreateConfig(4, "{B}", 1), COMM_NO_REPLY);
    thenARound();
    EXPECT_FALSE(lossReported(window));
    EXPECT_EQ(server.countCalls("xmlDeleteConfig") + server.countCalls("xmlCreateConfig"), 3u);
    SensorCallEnds(outsideCall, VT_SENSOR_CALL_ENDED);
    int state = -1;
    EXPECT_EQ(GetState(&state), COMM_OK);
}

// A sensor that takes a call (it reads the request: its kernel acknowledges
// it), carries it out, then closes and resets within the second: the end
// of file and the reset of a close that crossed the request, but the
// request was taken, so it is not sent again. A delete went twice and
// answered -103; an upload whose sensor took 300 KB went again whole.
TEST_F(SensorConnection, ThatClosesThenResetsAfterTakingACallIsNotSentItAgain) {
    ASSERT_EQ(CreateConfig(3, "{A}", 1), COMM_OK);
    ASSERT_EQ(CloseAndSave(), COMM_OK);
    server.setFaults(
        "xmlDeleteConfig",
        MethodFaults{.delay = 100ms, .resetAfterRunning = true, .endOfFileFirst = true, .times = 1});
    EXPECT_EQ(DeleteConfig(3, "{A}", 1), COMM_NO_REPLY);
    EXPECT_FALSE(model.snapshot().slots[3].used);
    EXPECT_EQ(server.countCalls("xmlDeleteConfig"), 1u) << "sent again";

    int state = -1;
    ASSERT_EQ(GetState(&state), COMM_OK);  // the upload goes on a kept connection
    server.setFaults("xmlUploadConfig",
                     MethodFaults{.resetMidRequest = true, .endOfFileFirst = true, .times = 1});
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, aFile(600 * 1024).c_str()), COMM_NO_REPLY);
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 1u) << "sent again";
    EXPECT_FALSE(files.get(2).has_value());
    EXPECT_FALSE(lossReported(window));
}

// An upload given up while the sensor has stopped reading it (30 s in
// which the sensor took none of it, shortened here) is never stored: its
// connection is reset, so nothing the kernel holds of it goes out after.
// Closed gracefully, the kernel went on sending it once the sensor read
// again, and the sensor stored the file the caller was told failed.
TEST_F(SensorConnection, AnUploadGivenUpIsNotStoredWhenTheSensorReadsOn) {
    vt::test::ShortBounds bounds{1.0 / 20.0};  // 1.5 s in which the sensor took nothing
    Disconnect(nullptr);
    ASSERT_EQ(connect(), COMM_OK);  // no heartbeat: the upload's connection is the only one
    const vt::sim::ConfigFileStore::Bytes before{'o', 'l', 'd'};
    files.set(2, before);
    const auto file = dir.path() / "upload.cfg";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(600 * 1024, 'U');
    }
    server.setFaults("xmlUploadConfig", MethodFaults{.stopReadingAfter = 300 * 1024, .stopReadingFor = 4s});
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, file.c_str()), COMM_NO_REPLY);
    // The sensor reads on after its pause, meets the reset and closes.
    EXPECT_TRUE(vt::test::eventually([&] { return server.connectionsOpen() == 0; }));
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 0u) << "the upload given up reached the sensor";
    EXPECT_EQ(files.get(2), before);
}

// A sensor that refuses an upload after part of it, answers with its
// status and closes: that status is the call's (it was sent again whole,
// refused again, and reported as no reply), and the sensor saw one request.
TEST_F(SensorConnection, ThatRefusesAnUploadOnTheWayTellsItsStatus) {
    const auto file = dir.path() / "upload.cfg";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(2 * 1024 * 1024, 'U');
    }
    server.setFaults("xmlUploadConfig",
                     MethodFaults{.refuseAfter = 256 * 1024, .refusalStatus = -30, .times = 1});
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, file.c_str()), -30);
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 1u);
    EXPECT_FALSE(files.get(2).has_value());
    EXPECT_FALSE(lossReported(window));
}

// A sensor that answers a transfer with an XML-RPC fault has answered:
// each call that reads its reply with its own code returns what a command
// returns for a fault (COMM_STATUS_NOT_INT, or the call's own code for a
// status that is no int), its cause is "replied", it goes once, nothing is
// stored or written, and the connection serves on. A fault to an upload or
// a download read as no reply (11), which the program takes for a lost
// sensor. An upload's fault comes after the whole request, or early, after
// 256 KB of it, with the close.
TEST_F(SensorConnection, AFaultToATransferIsItsReplyNotALoss) {
    const std::string upload = aFile(2 * 1024 * 1024).string();
    const std::string download = (dir.path() / "download.cfg").string();
    const MethodFaults fault{.fault = true, .times = 1};
    struct Case {
        const char* what;
        const char* method;
        MethodFaults faults;
        std::function<int()> call;
        int status;
    };
    const Case cases[] = {
        {"an upload, after the request", "xmlUploadConfig", fault,
         [&] { return UploadConfig(2, "Conf3", -1, upload.c_str()); }, COMM_STATUS_NOT_INT},
        {"an upload, after 256 KB of it", "xmlUploadConfig",
         MethodFaults{.refuseAfter = 256 * 1024, .fault = true, .times = 1},
         [&] { return UploadConfig(2, "Conf3", -1, upload.c_str()); }, COMM_STATUS_NOT_INT},
        {"a download", "xmlDownloadConfig", fault,
         [&] { return DownloadConfig(2, "Conf3", -1, download.c_str()); }, COMM_STATUS_NOT_INT},
        {"a current image", "xmlGetCurrentImage", fault,
         [] {
             SensorBitmap* bitmap = nullptr;
             return GetCurrentImage(&bitmap);
         },
         COMM_STATUS_NOT_INT},
        {"a decoded image", "xmlGetDecodedImage", fault,
         [] {
             SensorBitmap* bitmap = nullptr;
             return GetDecodeImage(&bitmap);
         },
         COMM_STATUS_NOT_INT},
        {"a current image saved", "xmlGetCurrentImage", fault, [] { return GetAndSaveCurrentImage(nullptr); },
         COMM_STATUS_NOT_INT},
        {"a decoded image saved", "xmlGetDecodedImage", fault, [] { return GetAndSaveDecodedImage(nullptr); },
         COMM_DECODED_IMAGE_STATUS_NOT_INT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t calls = server.countCalls(c.method);
        server.setFaults(c.method, c.faults);
        EXPECT_EQ(c.call(), c.status);
        EXPECT_EQ(GetLastCallFailure(), COMM_CALL_REPLIED);
        EXPECT_EQ(server.countCalls(c.method), calls + 1) << "sent again";
        server.clearFaults(c.method);
    }
    EXPECT_FALSE(files.get(2).has_value());
    EXPECT_FALSE(std::filesystem::exists(download));
    EXPECT_EQ(getStates(2), "0 0");
    EXPECT_FALSE(lossReported(window));
}

// A sensor that stops reading an upload for 8 s after 300 KB, its window
// closed meanwhile (its kernel answers every probe): the upload waits and
// succeeds. The socket's user timeout used to end it 7.3 s into the pause.
TEST_F(SensorConnection, ThatStopsReadingAnUploadForEightSecondsIsWaitedFor) {
    constexpr std::size_t kFileBytes = 2 * 1024 * 1024;
    const auto file = aFile(kFileBytes);
    server.setFaults("xmlUploadConfig", MethodFaults{.stopReadingAfter = 300 * 1024, .stopReadingFor = 8s});
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, file.c_str()), COMM_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 8s) << "the sensor did not pause";
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 1u);
    ASSERT_TRUE(files.get(2).has_value());
    EXPECT_EQ(files.get(2)->size(), kFileBytes);
    EXPECT_FALSE(lossReported(window));
}

// The upload's rule, 30 s in which the sensor took none of its bytes, a
// tenth here: 3 s. Counted from the last bytes the sensor took, not sampled
// a rule apart: a pause of up to twice the rule went by unnoticed (40 and
// 50 s succeeded, 70 s failed at 60 s).
constexpr double kUploadBoundScale = 0.1;
constexpr auto kUploadRule = 3s;

struct UploadPause {
    const char* name;
    std::chrono::milliseconds pause;  // after the first 300 KB
    int expected;
};
void PrintTo(const UploadPause& c, std::ostream* os) {
    *os << c.name;
}

class UploadPauses : public SensorConnection, public ::testing::WithParamInterface<UploadPause> {
protected:
    // Before the fixture connects: its connection takes the short bounds.
    vt::test::ShortBounds bounds{kUploadBoundScale};
};

// A pause a little shorter than the rule is waited for; one a little
// longer ends the upload at the rule's time, before the sensor reads on.
TEST_P(UploadPauses, EndTheUploadOnlyAfterTheRule) {
    const UploadPause& c = GetParam();
    const auto file = aFile(2 * 1024 * 1024);
    server.setFaults("xmlUploadConfig",
                     MethodFaults{.stopReadingAfter = 300 * 1024, .stopReadingFor = c.pause});
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(UploadConfig(2, "Conf3", -1, file.c_str()), c.expected);
    const auto took = std::chrono::steady_clock::now() - begin;
    if (c.expected == COMM_OK) {
        EXPECT_GE(took, c.pause) << "the sensor did not pause";
        EXPECT_EQ(server.countCalls("xmlUploadConfig"), 1u);
    } else {
        EXPECT_GE(took, kUploadRule);
        EXPECT_LT(took, c.pause) << "not ended before the sensor read on";
        RecordProperty("ended_after_ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    }
    EXPECT_FALSE(lossReported(window));
}

INSTANTIATE_TEST_SUITE_P(Table, UploadPauses,
                         ::testing::Values(UploadPause{"ShorterThanTheRule", 2500ms, COMM_OK},
                                           // Twice the rule would be 6 s.
                                           UploadPause{"LongerThanTheRule", 5000ms, COMM_NO_REPLY}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A sensor behind a slow link (a relay of packets between two network
// namespaces, each packet carried 1.2 s later either way): one that stops
// taking an update is waited for however far apart the probes of its
// closed window have grown, and one gone from the network is still told.
// Late in a pause the kernel's probes are more than 7 s apart: each is out
// for its round trip with the last answer already 7 s old, and the
// client's look took such a probe for one a gone sensor left unanswered.
// The delay makes that happen at the first probe, about 8 s into the
// closed window (at 300 ms each way it came later in a long pause, 29 to
// 47 s in); each test waits that out on a link that carries a byte only
// after 1.2 s: about 26 s and 20 s. On the same relay without the delay,
// one probe or its answer lost on purpose (LossyLink): the call lives, and
// a sensor gone is told at its second unanswered probe. The program runs
// in network namespaces of its own (root): main() makes them before any
// thread starts; without them the tests are skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "brimsol/brimsol.h"
#include "delayed_link.h"
#include "first_error.h"
#include "short_update_deadline.h"
#include "sim/method_faults.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"
#include "xmlrpc/XmlRpcClient.h"
#include "xmlrpc/XmlRpcUtil.h"

using namespace std::chrono_literals;
using vt::test::DelayedLink;

namespace {

using Clock = std::chrono::steady_clock;

// Why the link could not be made ("" when it was).
std::string noLink = "not tried";
DelayedLink* slowLink = nullptr;

constexpr auto kEachWay = 1200ms;
// The sensor stops after the first bytes of the image; its small receive
// buffer fills soon after, and its window closes.
constexpr std::size_t kReadBeforeThePause = 4096;
constexpr int kReceiveBufferBytes = 16 * 1024;
constexpr std::size_t kImageBytes = 36000;

vt::test::FirstError firstError;

class SlowLink : public ::testing::Test {
protected:
    void SetUp() override {
        if (!noLink.empty()) GTEST_SKIP() << noLink;
        slowLink->setDelay(kEachWay);
        slowLink->setDropped(false);
        firstError.arm();
        limits.receiveBufferBytes = kReceiveBufferBytes;
        server.emplace(DelayedLink::kSensorAddress, 0, limits);
        methods.install(*server);
        image = vt::sim::updateImage(std::string(kImageBytes, 'S'));
        ASSERT_EQ(Brimsol_setfilename(dir.write("slow.swu", image).string().c_str()), BRIMSOL_OK);
    }
    void TearDown() override {
        if (server) server->stop();
    }
    // The sensor's listening socket lives in its namespace.
    void startSensor() {
        bool started = false;
        ASSERT_TRUE(slowLink->inSensorNamespace([&] { started = server->start(); }));
        ASSERT_TRUE(started) << server->error();
    }
    // An update to the sensor on a thread of its own; its result and
    // whether it ended as a lost connection are read after the join.
    struct UpdateRun {
        int result = -1;
        int lostConnection = -1;
        std::thread thread;
    };
    void startUpdate(UpdateRun& run) {
        run.thread = std::thread([this, &run] {
            run.result = Brimsol_update(DelayedLink::kSensorAddress, server->port());
            run.lostConnection = Brimsol_lostconnection();
        });
    }
    // Waits until the sensor holds the bytes it reads before its pause.
    bool waitForPause() {
        for (int i = 0; i < 3000 && server->bytesBuffered() < kReadBeforeThePause; ++i)
            std::this_thread::sleep_for(10ms);
        return server->bytesBuffered() >= kReadBeforeThePause;
    }
    // An update whose sensor stops reading for a minute, then leaves the
    // network `goneAfter` into the pause: it fails as a lost connection,
    // told by the look within `bound` of the sensor's going.
    void expectGoneToldWithin(std::chrono::milliseconds goneAfter, long long boundMs) {
        server->setFaults(
            "xmlSWU", vt::sim::MethodFaults{.stopReadingAfter = kReadBeforeThePause, .stopReadingFor = 60s});
        ASSERT_NO_FATAL_FAILURE(startSensor());
        UpdateRun update;
        startUpdate(update);
        const bool paused = waitForPause();
        std::this_thread::sleep_for(goneAfter);
        const auto gone = Clock::now();
        slowLink->setDropped(true);
        update.thread.join();
        EXPECT_TRUE(paused);
        EXPECT_EQ(update.result, BRIMSOL_SEND_FAILED);
        EXPECT_EQ(update.lostConnection, 1);
        const auto told = firstError.at();
        ASSERT_NE(told, Clock::time_point{});
        EXPECT_NE(firstError.text().find("acknowledged nothing"), std::string::npos) << firstError.text();
        EXPECT_LT(vt::test::msSince(gone, told), boundMs) << firstError.text();
        report("told_after_ms", vt::test::msSince(gone, told));
    }
    static void report(const char* what, long long ms) {
        ::testing::Test::RecordProperty(what, static_cast<int>(ms));
        std::printf("%s: %lld ms\n", what, ms);
    }

    vt::test::TempDir dir;
    vt::sim::ServerLimits limits;
    vt::sim::UpdateMethods methods;
    std::optional<vt::sim::XmlRpcServer> server;
    std::string image;
    // A failed update must not hold the test for the update's 15 minutes.
    vt::test::ShortUpdateDeadline deadline{120.0};
};

// The sensor stops taking the image for 16 s: its kernel answers each
// probe of the closed window after the link's round trip (2.4 s), the
// first of them about 8 s after its last answer. The update waits, and
// succeeds once the sensor reads on, without a word of a lost connection.
TEST_F(SlowLink, ASensorThatStopsTakingAnUpdateIsWaitedFor) {
    constexpr auto kPause = 16s;
    server->setFaults(
        "xmlSWU", vt::sim::MethodFaults{.stopReadingAfter = kReadBeforeThePause, .stopReadingFor = kPause});
    ASSERT_NO_FATAL_FAILURE(startSensor());
    const auto begin = Clock::now();
    EXPECT_EQ(Brimsol_update(DelayedLink::kSensorAddress, server->port()), BRIMSOL_OK) << firstError.text();
    report("update_took_ms", vt::test::msSince(begin));
    EXPECT_GE(Clock::now() - begin, kPause) << "the sensor did not pause";
    EXPECT_EQ(Brimsol_lostconnection(), 0);
    ASSERT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(methods.images()[0].size(), image.size());
    EXPECT_EQ(server->countCalls("xmlAfterSWU"), 0u) << "told the sensor the update failed";
}

// The sensor leaves the network 2 s into its pause: nothing comes back.
// The update fails as a lost connection, told by the look once the last
// probe or segment has been out longer than an answer takes on this link
// (its round trip and deviation, about 2.5 s): within about 7 s of the
// last answer and that time.
TEST_F(SlowLink, ASensorGoneDuringAPauseIsStillTold) {
    expectGoneToldWithin(2s, 13000);
}

// The same relay without the delay, losing one packet on purpose: the
// kernel's probes of a closed window go at about 0.2, 0.6, 1.4, 3, 6.2 and
// 12.6 s into the pause. The probe at 6.2 s (or its answer) is lost, so
// from 10 s on the sensor has answered nothing for 7 s while that probe
// waits: a look that took one unanswered probe for a gone sensor ended the
// call there; the next probe, at 12.6 s, is answered. The sensor reads on
// at 13 s. Each test about 14 s.
class LossyLink : public SlowLink {
protected:
    void SetUp() override {
        SlowLink::SetUp();
        if (IsSkipped()) return;
        slowLink->setDelay(0ms);
    }
    static constexpr auto kPause = 13s;
    // Between the probes at 3 and 6.2 s into the pause.
    static constexpr auto kLoseFrom = 4500ms;
};

TEST_F(LossyLink, AnUpdateWhoseProbeIsLostLives) {
    server->setFaults(
        "xmlSWU", vt::sim::MethodFaults{.stopReadingAfter = kReadBeforeThePause, .stopReadingFor = kPause});
    ASSERT_NO_FATAL_FAILURE(startSensor());
    UpdateRun update;
    startUpdate(update);
    const bool paused = waitForPause();
    const int lostBefore = slowLink->lost();
    slowLink->loseOneProbe(DelayedLink::Loss::Probe, kLoseFrom);
    update.thread.join();
    EXPECT_TRUE(paused);
    EXPECT_EQ(slowLink->lost(), lostBefore + 1) << "no probe was lost";
    EXPECT_EQ(update.result, BRIMSOL_OK) << firstError.text();
    EXPECT_EQ(update.lostConnection, 0);
    ASSERT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(methods.images()[0].size(), image.size());
    EXPECT_EQ(server->countCalls("xmlAfterSWU"), 0u) << "told the sensor the update failed";
}

// An upload (one attempt, never sent again) whose sensor's answer to a
// probe is lost: the call waits on, and the sensor takes it all once.
TEST_F(LossyLink, AnUploadWhoseProbeAnswerIsLostLives) {
    server->setMethod("xmlUploadConfig", [](const XmlRpc::XmlRpcValue&) { return XmlRpc::XmlRpcValue(0); });
    server->setFaults("xmlUploadConfig", vt::sim::MethodFaults{.stopReadingAfter = kReadBeforeThePause,
                                                               .stopReadingFor = kPause});
    ASSERT_NO_FATAL_FAILURE(startSensor());
    XmlRpc::XmlRpcValue params;
    params[0] = XmlRpc::XmlRpcValue(XmlRpc::XmlRpcValue::BinaryData(256 * 1024, 0x55));
    XmlRpc::XmlRpcValue reply;
    bool replied = false;
    std::thread upload([&] {
        XmlRpc::XmlRpcClient client(DelayedLink::kSensorAddress, server->port());
        replied = client.executeUpload("xmlUploadConfig", params, reply, 30.0, 60.0);
    });
    const bool paused = waitForPause();
    const int lostBefore = slowLink->lost();
    slowLink->loseOneProbe(DelayedLink::Loss::Answer, kLoseFrom);
    upload.join();
    EXPECT_TRUE(paused);
    EXPECT_EQ(slowLink->lost(), lostBefore + 1) << "no answer was lost";
    EXPECT_TRUE(replied) << firstError.text();
    EXPECT_EQ(server->countCalls("xmlUploadConfig"), 1u);
}

// The sensor leaves the network 4 s into its pause, after answering the
// probe at 3 s. The probes at 6.2 and 12.6 s go unanswered: the second
// tells, once it has been out longer than an answer takes (about 0.2 s)
// at two looks 0.5 s apart after the one that saw it go, about 9 to 11 s
// after the sensor went. On a loaded machine the relay's thread carries
// packets late, the kernel learns a longer round trip and spaces its
// probes further (told 17.8 s after once, beside the whole suite and a
// build): the bound tells a loss told at the second probe from one told
// only when the kernel gives up (114 s without the looks' own count).
TEST_F(LossyLink, ASensorGoneDuringAPauseIsToldAtItsSecondUnansweredProbe) {
    expectGoneToldWithin(4s, 25000);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the threads made later live in the client's namespace.
    DelayedLink link;
    noLink = link.make();
    slowLink = &link;
    XmlRpc::setErrorHandler(&firstError);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

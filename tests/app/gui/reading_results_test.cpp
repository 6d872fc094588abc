// Readings in the monitor through the main window against the simulated
// sensor: each reaches the result tables, the picture and the statistics,
// and the result is released and polling resumed whatever happened.
#include "sensor_notify_fixture.h"

#include <algorithm>
#include <chrono>
#include <string>

#include <QLabel>
// The test touches quality records, whose member shares Qt's keyword.
#undef slots

#include "core/code_types.h"
#include "counted_posts.h"
#include "records/quality_slots.h"
#include "shown_readings.h"
#include "sim/reply_script.h"
#include "view/state_result_source.h"

namespace {

struct ReadingResultsTest : vt::test::SensorNotifyFixture {
    vt::test::CountedPosts posts;  // for a test that keeps the window still
};
using vt::sim::ScriptedReply;

using vt::test::SamePixels;

TEST_F(ReadingResultsTest, FiftyMonitorReadingsReachTheTablesPictureAndStatistics) {
    ConnectInMonitor();
    sensor.readings.setCodeType(CODE_TYPE_ECC200);
    for (int i = 1; i <= 50; ++i) {
        ASSERT_TRUE(MonitorReading()) << "reading " << i;
        const auto taken = sensor.readings.latest();
        ASSERT_TRUE(taken);
        const MainDialogState& s = state();
        EXPECT_EQ(s.m_nReadCount, 1);
        EXPECT_EQ(s.m_ResultTexts[0], taken->text);
        EXPECT_EQ(s.m_ReadResults[0].ints0[0], taken->number);
        EXPECT_EQ(s.m_ResultCodeTypes[0], taken->codeType);
        ASSERT_TRUE(std::holds_alternative<Ecc200ResultRecord>(s.m_CodeResults[0]));
        EXPECT_EQ(std::get<Ecc200ResultRecord>(s.m_CodeResults[0]).texts0[2], taken->text);
        EXPECT_EQ(picture->pictures, i);
        EXPECT_TRUE(SamePixels(picture->last, taken->code.pixels)) << "reading " << i;
        const auto counted = sensor.model.snapshot();
        EXPECT_EQ(s.m_nTotalReadings, counted.totalReadings);
        EXPECT_EQ(s.m_nFailedReadings, counted.totalReadings - counted.goodReadings);
    }
    // The simulator grades its k-th parameter, which stands at 4 k + 1.
    for (const QualitySlot& q : kEcc200Quality.slots)
        EXPECT_EQ(state().m_CodeQuality[0].slots[std::size_t(q.slot)].grade,
                  vt::sim::SimulatedGrade((q.appendItPos - 1) / 4))
            << q.slot;
    EXPECT_EQ(sensor.readings.counts().unlocks, 50);
    EXPECT_EQ(texts->cleared, 50);
    EXPECT_EQ(window->statusPane(7)->text(), QStringLiteral("%1 50").arg(window->text(1014)));
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(state().m_bTestRunning);
}

TEST_F(ReadingResultsTest, AReadingWithMoreCodesThanTheTablesReadsTheFirstHundred) {
    ConnectInMonitor();
    sensor.readings.setCodesPerReading(150);
    ASSERT_TRUE(MonitorReading());
    const auto taken = sensor.readings.latest();
    EXPECT_EQ(state().m_nReadCount, 150);
    EXPECT_EQ(state().m_ResultTexts[99], taken->codeText(99));
    EXPECT_EQ(state().m_ResultTexts[1], taken->codeText(1));
    EXPECT_EQ(sensor.readings.counts().codeResults, 100);
    EXPECT_EQ(sensor.readings.counts().codeQualities, 100);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(sensor.readings.counts().unlocks, 1);
}

// The tables are emptied only where a reading wrote: a reading with fewer
// codes than the one before leaves nothing of the earlier codes behind.
TEST_F(ReadingResultsTest, AReadingWithFewerCodesLeavesNothingOfTheReadingBefore) {
    StateResultSource tables(state());
    texts->tables = &tables;
    ConnectInMonitor();
    sensor.readings.setCodeType(CODE_TYPE_ECC200);
    const auto slotIsEmpty = [&](std::size_t k) {
        const MainDialogState& s = state();
        const QualityPair unmarked{0, -1};
        const auto allUnmarked = [&](const QualitySettings& q) {
            return std::ranges::all_of(q.slots, [&](const QualityPair& p) {
                return p.appendIt == unmarked.appendIt && p.grade == unmarked.grade;
            });
        };
        return s.m_ReadResults[k].ints0 == ReadResultRecord{}.ints0 && s.m_ReadResults[k].text4.empty() &&
               s.m_ResultCodeTypes[k] == 0 && s.m_ResultTexts[k].empty() &&
               std::holds_alternative<std::monostate>(s.m_CodeResults[k]) &&
               allUnmarked(s.m_CodeQuality[k]) && allUnmarked(s.m_BarcodeQuality[k]);
    };
    for (const int codes : {3, 1, 5, 2}) {
        SCOPED_TRACE(testing::Message() << codes << " codes");
        sensor.readings.setCodesPerReading(codes);
        ASSERT_TRUE(MonitorReading());
        const auto taken = sensor.readings.latest();
        ASSERT_EQ(state().m_nReadCount, codes);
        for (int k = 0; k < codes; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            EXPECT_EQ(state().m_ResultTexts[slot], taken->codeText(k)) << k;
            EXPECT_EQ(state().m_ResultCodeTypes[slot], CODE_TYPE_ECC200) << k;
            EXPECT_TRUE(std::holds_alternative<Ecc200ResultRecord>(state().m_CodeResults[slot])) << k;
        }
        for (std::size_t k = static_cast<std::size_t>(codes); k < std::size_t(kMaxCodesPerReading); ++k)
            ASSERT_TRUE(slotIsEmpty(k)) << "slot " << k << " kept an earlier reading's code";
    }
}

TEST_F(ReadingResultsTest, DetailAndQualityOnlyForCodesWithAReadableText) {
    ConnectInMonitor();
    struct Case {
        int codeType;
        const char* text;
        bool extended;
        int details;
        int qualities;
    };
    const Case cases[] = {
        {CODE_TYPE_ECC200, " ", false, 0, 0},  {CODE_TYPE_ECC200, "AB", false, 1, 1},
        {CODE_TYPE_QR, " ", true, 0, 0},       {CODE_TYPE_QR, "AB", false, 1, 1},
        {CODE_TYPE_PDF417, "AB", false, 1, 1}, {CODE_TYPE_CODE128, "AB", false, 0, 0},
        {CODE_TYPE_CODE128, " ", true, 0, 1},  {CODE_TYPE_AZTEC, "AB", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code type " << c.codeType << " text '" << c.text << "'");
        state().m_bExtendedConfig = c.extended;
        sensor.readings.setCodeType(c.codeType);
        sensor.readings.setNextText(c.text);
        const auto before = sensor.readings.counts();
        ASSERT_TRUE(MonitorReading());
        ASSERT_EQ(sensor.readings.latest()->text, c.text) << "the simulator could not paint it";
        EXPECT_EQ(state().m_ResultTexts[0], c.text);
        EXPECT_EQ(sensor.readings.counts().codeResults - before.codeResults, c.details);
        EXPECT_EQ(sensor.readings.counts().codeQualities - before.codeQualities, c.qualities);
    }
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(ReadingResultsTest, TheResultTextShowsControlCharactersEscaped) {
    ConnectInMonitor();
    sensor.readings.setNextText("A\tB\r\n~");
    ASSERT_TRUE(MonitorReading());
    EXPECT_EQ(state().m_ResultTexts[0], R"(A\x09B\x0D\x0A\x7E)");
    // The detail was asked for: the text is readable.
    EXPECT_EQ(sensor.readings.counts().codeResults, 1);
}

TEST_F(ReadingResultsTest, AMissingMonitorConfigurationIsSilentAndPollingGoesOn) {
    ConnectInMonitor(false);
    ASSERT_TRUE(MonitorReading());
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(sensor.readings.counts().unlocks, 1);
    EXPECT_EQ(sensor.readings.counts().codeResults, 0);
    EXPECT_TRUE(state().m_ResultTexts[0].empty());
    EXPECT_TRUE(Idle());
}

TEST_F(ReadingResultsTest, EachMonitorReadingReadsTheActiveConfigurationAgain) {
    ConnectInMonitor();
    for (int i = 0; i < 2; ++i) {
        state().m_ConfigData.clear();
        state().m_nConfigId = 0;
        ASSERT_TRUE(MonitorReading());
        EXPECT_EQ(state().m_nConfigId, 2);
        EXPECT_FALSE(state().m_ConfigData.empty());
        EXPECT_EQ(state().m_Configuration.codeDefinition.CodeType, sensor.readings.latest()->codeType);
    }
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// A sensor error leads to the disconnect notice: the error once, the
// connection ended, nothing left hanging.
TEST_F(ReadingResultsTest, TheFunctionTestKeepsEachReadingsPictureAndReportsAFailedKeepOnce) {
    ConnectInMonitor();
    // The function test's readings: the sensor reports them as such.
    sensor.model.setState(7);
    state().m_nSensorState = 7;
    ASSERT_TRUE(MonitorReading());
    EXPECT_EQ(texts->stores, 1);
    EXPECT_TRUE(prompt.messages().isEmpty());
    texts->storeResult = -14141;
    ASSERT_TRUE(MonitorReading());
    EXPECT_EQ(texts->stores, 2);
    EXPECT_EQ(prompt.messages().size(), 1);
    // Outside the function test nothing is kept.
    sensor.model.setState(2);
    state().m_nSensorState = 2;
    ASSERT_TRUE(MonitorReading());
    EXPECT_EQ(texts->stores, 2);
}

// A connect to a sensor already reading in the monitor starts polling once:
// each reading is polled for once, locked, released, and only then polled
// for again. Its first poll may answer before the window has handled the
// monitor's start (held here); a resume of polling after that start let a
// second poll out while the first reading was fetched, and from then on the
// poller ran one reading ahead: polls during a locked result, two locks
// back to back and an unlock refused, and on a sensor that takes one call
// at a time each reading's fetch waited behind a held poll.
TEST_F(ReadingResultsTest, AConnectToAReadingMonitorPollsOnceForEachReading) {
    ASSERT_NO_FATAL_FAILURE(ActivateMonitorConfiguration());
    sensor.model.setState(2);
    // Every poll answers a reading: one waits already, the next ones come.
    sensor.readings.setPollHold(std::chrono::seconds(19));
    ASSERT_TRUE(sensor.readings.takeReading());
    sensor.readings.setRate(std::chrono::milliseconds(100));
    posts.wrap(notify->window());
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The monitor's start runs and its first poll answers; the window sees
    // neither yet (its events wait until the reading's is in its queue).
    ASSERT_TRUE(posts.waitPosted({SN_POLL_RESULT_3}));
    ASSERT_TRUE(WaitHandled(CMD_RESUME_POLLING, 5)) << ::testing::PrintToString(handled);
    sensor.readings.setRate(std::chrono::milliseconds(0));
    // Up to the last reading shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state().m_ReadResults[0].ints0[0] == sensor.readings.latest()->number; }, 30000));
    ASSERT_TRUE(Idle());

    const std::size_t locks = sensor.server.countCalls("xmlLockResult");
    // The last release lets the next poll out; it waits for a reading.
    ASSERT_TRUE(sensor.server.waitForCalls("xmlPollResults", locks + 1, std::chrono::seconds(10)));
    // The first call out of turn: a poll while a result is locked, a lock
    // while one is, an unlock without a lock.
    bool locked = false;
    std::string calls, outOfTurn;
    for (const vt::sim::ReceivedCall& call : sensor.server.calls()) {
        const bool poll = call.method == "xmlPollResults", lock = call.method == "xmlLockResult";
        if (!poll && !lock && call.method != "xmlUnlockResult") continue;
        calls += call.method.substr(3) + " ";
        if (outOfTurn.empty() && (poll || lock) == locked) outOfTurn = calls;
        if (!poll) locked = lock;
    }
    EXPECT_EQ(outOfTurn, "");
    EXPECT_EQ(sensor.server.countCalls("xmlPollResults"), locks + 1) << calls;
    EXPECT_EQ(sensor.readings.counts().unlocks, int(locks)) << calls;
    EXPECT_EQ(Count(CMD_GET_RESULT_WITH_IMAGE), int(locks));
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(ReadingResultsTest, AFailedResultFetchShowsItsErrorOnceAndEndsTheConnection) {
    ConnectInMonitor();
    sensor.model.script().push("xmlGetCodeResult", ScriptedReply::status(-13));
    ASSERT_TRUE(sensor.readings.takeReading());
    ASSERT_TRUE(WaitHandled(CMD_DISCONNECT));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].text.contains("13")) << prompt.messages()[0].text.toStdString();
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(state().m_bTestRunning);
}

}  // namespace

namespace {

using LiveFramesTest = vt::test::SensorNotifyFixture;

// Frame events fetch the newest frame on the GUI thread for the image view.
TEST_F(LiveFramesTest, LiveFrameEventsReachTheImageView) {
    state().m_nLiveImagePort = sensor.liveImage.port();
    Connect();
    ASSERT_TRUE(Idle());
    window->PostSensorCommand(CMD_START_LIVE_IMAGE);
    ASSERT_TRUE(WaitHandled(CMD_START_LIVE_IMAGE));
    EXPECT_TRUE(state().m_bLiveImage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->liveFrames.size() >= 3; }, 10000));
    window->PostSensorCommand(CMD_STOP_LIVE_IMAGE);
    ASSERT_TRUE(WaitHandled(CMD_STOP_LIVE_IMAGE));
    EXPECT_FALSE(state().m_bLiveImage);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

}  // namespace

// The monitor with sensor replies that drip or break off, through the
// program's whole window: a poll that drips ends at its limit and the
// readings go on, a click meanwhile takes effect; every poll dripping is
// logged poll by poll and then told as the loss; a reading whose reply
// cannot be read is dropped with a line in the log, and after several in a
// row the loss is told with nothing counting behind its box.
#include "window_roads_fixture.h"

#include <QAbstractButton>

#include "core/unreadable_readings.h"
#include "dravik/dravik.h"
#include "real_click.h"
#include "short_limits.h"
#include "view/image_view_service.h"

namespace {

using namespace std::chrono_literals;
using vt::sim::MethodFaults;

// A reply a byte at a time, each well within any limit, minutes in all.
const MethodFaults kDrip{.dripBytes = 1, .dripInterval = 500ms};

class StalledReplies : public vt::test::WindowRoadsFixture {
protected:
    QString Pane(int part) { return window->statusPane(part)->text(); }
    QString LogText() { return window->log().GetMarkedText(); }
    std::size_t Calls(const char* method) const { return sensor.server.countCalls(method); }
    QImage Picture() { return window->panels().imageView->surface(); }
    // The operator's Reset statistics button in the monitor panel.
    QAbstractButton* ResetButton() { return window->findChild<QAbstractButton*>(QStringLiteral("id1144")); }

    // A reading taken, up to the polling resumed after it (read or dropped).
    ::testing::AssertionResult Reading() {
        const int resumed = Count(CMD_RESUME_POLLING);
        if (!QTest::qWaitFor([&] { return sensor.readings.takeReading(); }, 10000))
            return ::testing::AssertionFailure() << "the sensor took no reading";
        if (!WaitHandled(CMD_RESUME_POLLING, resumed + 1))
            return ::testing::AssertionFailure() << "polling was not resumed after the reading";
        if (!Idle()) return ::testing::AssertionFailure() << "the window stayed busy";
        return ::testing::AssertionSuccess();
    }

    // A reading read whole: the sensor's count of its readings, `total`, shown.
    ::testing::AssertionResult MonitorReadingCounted(int total) {
        if (auto read = Reading(); !read) return read;
        if (state().m_nTotalReadings != total)
            return ::testing::AssertionFailure() << "readings shown: " << state().m_nTotalReadings;
        return ::testing::AssertionSuccess();
    }

    // The monitor as the operator sees it while it reads.
    void ExpectMonitorReading(int readings) {
        EXPECT_EQ(state().m_nTotalReadings, readings);
        EXPECT_EQ(Pane(7).toStdString(),
                  QStringLiteral("%1 %2").arg(window->text(1014)).arg(readings).toStdString());
        EXPECT_EQ(Pane(1).toStdString(), window->text(1004).toStdString());
        EXPECT_EQ(Pane(6).toStdString(), window->text(1015).toStdString());
        EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_TRUE(state().m_bMonitorView);
        EXPECT_TRUE(state().m_bTestRunning);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ExpectTableState();
    }

    // Limits a fifth: a poll 4 s, a general result 9 s (the heartbeat as ever).
    vt::test::ShortLimits limits{0.2};
};

// A poll reply that drips a byte at a time ends at the poll's limit and
// counts as an answer that cannot be read: polling goes on, a Reset
// statistics clicked meanwhile takes effect once the poll has ended, and
// the next reading is counted. The readings stopped for 80 s (four times the
// limit) with "Monitor mode" and "Connected" shown, the click waiting behind
// the poll for most of it.
TEST_F(StalledReplies, APollThatDripsEndsAtItsLimitAndAClickMeanwhileTakesEffect) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    ASSERT_TRUE(MonitorReadingCounted(1));

    const std::size_t polls = Calls("xmlPollResults");
    sensor.server.setFaults(
        "xmlPollResults",
        MethodFaults{.dripBytes = kDrip.dripBytes, .dripInterval = kDrip.dripInterval, .times = 1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calls("xmlPollResults") > polls; }, 10000)) << "no poll";
    const int resets = Count(CMD_RESET_STATISTICS);
    ASSERT_NE(ResetButton(), nullptr);
    ASSERT_TRUE(ResetButton()->isEnabled());
    ClickAt(*ResetButton());
    // The dripping poll holds the connection up to its 4 s; the drip alone takes minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_RESET_STATISTICS) > resets; }, 30000))
        << "the reset waited for the whole drip";
    ASSERT_TRUE(Idle());
    EXPECT_EQ(state().m_nTotalReadings, 0);

    // The sensor counts afresh from the reset on.
    ASSERT_TRUE(MonitorReadingCounted(1));
    SCOPED_TRACE("after the dripping poll");
    ExpectMonitorReading(1);
}

// Every poll reply drips: each poll ends at its limit with its line in the
// log as it ends, and the loss is told once the run of them began two poll
// limits ago (4 s here), with the readings stopped and the status bar no
// longer saying "Connected" behind its box. The monitor used to say
// "Monitor mode" with nothing in the log for five limits (100 s with the
// 20 s poll) before the loss.
TEST_F(StalledReplies, EveryPollDrippingIsLoggedAsItEndsAndTheLossFollowsWithinTwoLimits) {
    vt::test::ShortLimits::Set(0.1);  // a poll 2 s, the run's bound 4 s
    // Polls held briefly, well inside their 2 s, so none runs out before the drip.
    sensor.readings.setPollHold(200ms);
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    auto pollLines = [&] { return static_cast<int>(LogText().count(window->text(kPollUnusableText))); };

    sensor.server.setFaults("xmlPollResults", kDrip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(SN_POLL_UNUSABLE) > 0; }, 30000)) << "no poll ended";
    EXPECT_EQ(pollLines(), Count(SN_POLL_UNUSABLE));
    EXPECT_TRUE(prompt.messages().isEmpty()) << "the loss came with the first unusable poll";
    SaveScreenshot(*window, "every_poll_drips_first_line");

    int linesBehind = -1, unusableBehind = -1;
    bool testRunningBehind = true;
    QString connectionPane, readingsPane;
    prompt.setMessageHook([&](const RecordingPrompt::Request&) {
        if (linesBehind >= 0) return;
        linesBehind = pollLines();
        unusableBehind = Count(SN_POLL_UNUSABLE);
        testRunningBehind = state().m_bTestRunning;
        connectionPane = Pane(1);
        readingsPane = Pane(7);
        SaveScreenshot(*window, "every_poll_drips_loss_told");
    });
    ASSERT_NO_FATAL_FAILURE(ExpectLossShown("11060", 30000));
    prompt.setMessageHook({});

    EXPECT_EQ(linesBehind, unusableBehind) << LogText().toStdString();
    // The time ended the run, not the count of five.
    EXPECT_GE(unusableBehind, 2);
    EXPECT_LT(unusableBehind, 5);
    EXPECT_FALSE(testRunningBehind) << "the readings went on behind the box";
    EXPECT_EQ(connectionPane.toStdString(), window->text(1005).toStdString());
    EXPECT_TRUE(readingsPane.isEmpty()) << readingsPane.toStdString();

    sensor.server.clearFaults("xmlPollResults");
    ASSERT_NO_FATAL_FAILURE(ExpectTheNextConnectReads());
}

// Which reply of a reading cannot be read: a cut or dripping general
// result, a cut code result, a cut lock.
struct UnreadableCase {
    const char* name;
    const char* method;
    MethodFaults faults;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableReplies : public StalledReplies, public ::testing::WithParamInterface<UnreadableCase> {
protected:
    void SpoilReadings(int times) {
        MethodFaults faults = GetParam().faults;
        faults.times = times;
        sensor.server.setFaults(GetParam().method, faults);
    }
    int Dropped() { return static_cast<int>(LogText().count(window->text(kReadingDroppedText))); }
};
using UnreadableReading = UnreadableReplies;
using UnreadableReadings = UnreadableReplies;

// One reading whose reply cannot be read is dropped with a line in the
// log, and the monitor goes on: the next reading is counted. It used to
// tell the loss at once ("The connection to the sensor is lost.") while
// the readings went on counting behind the box and the status bar said
// "Connected".
TEST_P(UnreadableReading, IsDroppedWithALineInTheLogAndTheNextOneCounts) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    ASSERT_TRUE(MonitorReadingCounted(1));
    const QImage before = Picture();

    SpoilReadings(1);
    ASSERT_TRUE(Reading());
    EXPECT_EQ(Dropped(), 1) << LogText().toStdString();
    EXPECT_EQ(Picture(), before) << "a dropped reading's picture was shown";
    SaveScreenshot(*window, (std::string("reading_dropped_") + GetParam().name).c_str());
    {
        SCOPED_TRACE("the reading dropped");
        ExpectMonitorReading(1);
    }

    // The sensor counted the dropped one too.
    ASSERT_TRUE(MonitorReadingCounted(3));
    SCOPED_TRACE("the next reading");
    ExpectMonitorReading(3);
}

// Every reading's reply unreadable: after several in a row the loss is
// told once, and while its box is up no reading is fetched or counted and
// the status bar no longer says "Connected"; OK resets the window.
TEST_P(UnreadableReadings, SeveralInARowTellTheLossWithNothingCountingBehindIt) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    ASSERT_TRUE(MonitorReadingCounted(1));
    SpoilReadings(0);
    for (int k = 1; k < kUnreadableReadingsLimit; ++k) {
        ASSERT_TRUE(Reading()) << "reading " << k;
        ASSERT_EQ(Dropped(), k);
        ASSERT_TRUE(prompt.messages().isEmpty()) << "told at reading " << k;
    }

    bool looked = false;
    int fetchesBehind = -1;
    int announcedBehind = 0;
    bool taken = false, announced = false;
    QString connectionPane, readingsPane;
    prompt.setMessageHook([&](const RecordingPrompt::Request&) {
        if (looked) return;
        looked = true;
        connectionPane = Pane(1);
        readingsPane = Pane(7);
        SaveScreenshot(*window, (std::string("loss_told_behind_the_box_") + GetParam().name).c_str());
        // A reading the sensor takes while the box is up is announced, and no one fetches it.
        const int fetches = Count(CMD_GET_RESULT_WITH_IMAGE);
        const int events = Count(SN_POLL_RESULT_3);
        taken = QTest::qWaitFor([&] { return sensor.readings.takeReading(); }, 5000);
        announced = QTest::qWaitFor([&] { return Count(SN_POLL_RESULT_3) > events; }, 10000);
        QTest::qWait(500);
        announcedBehind = Count(SN_POLL_RESULT_3) - events;
        fetchesBehind = Count(CMD_GET_RESULT_WITH_IMAGE) - fetches;
    });
    sensor.readings.takeReading();
    ASSERT_NO_FATAL_FAILURE(ExpectLossShown("10080", 30000));
    prompt.setMessageHook({});
    SaveScreenshot(*window, (std::string("unreadable_readings_lost_") + GetParam().name).c_str());

    ASSERT_TRUE(looked);
    EXPECT_TRUE(taken);
    EXPECT_TRUE(announced) << "the sensor's reading never reached the window";
    EXPECT_EQ(announcedBehind, 1);
    EXPECT_EQ(fetchesBehind, 0) << "readings were fetched behind the loss box";
    EXPECT_EQ(connectionPane.toStdString(), window->text(1005).toStdString());
    EXPECT_TRUE(readingsPane.isEmpty()) << readingsPane.toStdString();
    EXPECT_EQ(state().m_nTotalReadings, 0);

    sensor.server.clearFaults(GetParam().method);
    ASSERT_NO_FATAL_FAILURE(ExpectTheNextConnectReads());
}

const UnreadableCase kCutReplies[] = {
    {"generalResultCut", "xmlGetResult", MethodFaults{.closeMidReply = true}},
    {"codeResultCut", "xmlGetCodeResult", MethodFaults{.closeMidReply = true}},
    {"lockCut", "xmlLockResult", MethodFaults{.closeMidReply = true}},
};
auto CaseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Cut, UnreadableReading, ::testing::ValuesIn(kCutReplies), CaseName);
// A drip is waited out to its limit (9 s here): once is enough.
INSTANTIATE_TEST_SUITE_P(Drip, UnreadableReading,
                         ::testing::Values(UnreadableCase{"generalResultDrips", "xmlGetResult", kDrip}),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Cut, UnreadableReadings, ::testing::ValuesIn(kCutReplies), CaseName);

}  // namespace

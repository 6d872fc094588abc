// A monitor reading whose fetch waits longer than the sensor takes to read
// again: the sensor's lock answered late, a Reset statistics before it
// answered late, or the Exit question (answered No) or configuration mode's
// (answered Cancel) open while the reading is reported.
// The fetch takes the sensor's newest reading, so the one reported is never
// shown, and the next poll reports the newest, the one shown: its second
// fetch shows and logs nothing again. The next reading is shown as ever, and
// the statistics are the sensor's, the skipped reading counted.
#include "window_roads_fixture.h"

#include <QAbstractButton>
#include <chrono>

#include "shown_readings.h"
#include "sim/method_faults.h"
#include "window/menu_table.h"

namespace {

using namespace std::chrono_literals;
using vt::sim::SimReading;

enum class Wait { LockAnsweredLate, ResetAnsweredLate, ExitQuestionOpen, ConfigurationQuestionOpen };

struct LateFetch {
    const char* name;
    Wait wait;
};
void PrintTo(const LateFetch& late, std::ostream* out) {
    *out << late.name;
}

// In the monitor, each fetch's reply watched.
struct MonitorReadings : vt::test::WindowRoadsFixture {
    void SetUp() override {
        WindowRoadsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
        shown.Watch(*window, *notify, true);
    }
    int Polls() const { return sensor.readings.counts().polls; }
    SimReading Take() {
        EXPECT_TRUE(sensor.readings.takeReading());
        return *sensor.readings.latest();
    }

    vt::test::ShownReadings shown;
};

struct ReadingLateFetch : MonitorReadings, ::testing::WithParamInterface<LateFetch> {
    // A reading reported, and another taken before the reported one's fetch
    // locks: the newest, which the fetch then finds.
    SimReading ReadTwiceWhileTheFetchWaits(Wait wait) {
        const int reported = Count(SN_POLL_RESULT_3);
        SimReading newest;
        if (wait == Wait::LockAnsweredLate) {
            sensor.server.setFaults("xmlLockResult", vt::sim::MethodFaults{.hold = true, .times = 1});
            Take();
            EXPECT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000));
            newest = Take();
            sensor.server.releaseHeld();
        } else if (wait == Wait::ResetAnsweredLate) {
            // The Reset goes out as the held poll reports the reading; the
            // fetch waits behind it.
            sensor.readings.setPollHold(10s);
            const int polls = Polls();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Polls() > polls; }, 10000));
            sensor.server.setFaults("xmlResetStatistics", vt::sim::MethodFaults{.hold = true, .times = 1});
            auto* reset = window->findChild<QAbstractButton*>(QStringLiteral("id1144"));
            EXPECT_TRUE(reset && reset->isEnabled());
            if (reset) QTest::mouseClick(reset, Qt::LeftButton);
            Take();
            EXPECT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000));
            EXPECT_TRUE(WaitHandled(SN_POLL_RESULT_3, reported + 1));
            newest = Take();
            sensor.server.releaseHeld();
        } else {
            // The poll's event waits for the question's answer: No to Exit,
            // Cancel to configuration mode.
            const bool exit = wait == Wait::ExitQuestionOpen;
            const QString question = window->text(exit ? 6041 : 6000);
            prompt.setMessageHook([&](const RecordingPrompt::Request& box) {
                if (box.text != question) return;
                Take();
                EXPECT_TRUE(QTest::qWaitFor([&] { return notify->heldForAnswer() > 0; }, 10000));
                newest = Take();
            });
            prompt.queueAnswer(exit ? QMessageBox::No : QMessageBox::Cancel);
            if (exit)
                ChooseFromFileMenu(MenuIds::kExit);
            else
                ClickMode(DialogIds::kModeConfiguration);
            prompt.setMessageHook({});
            EXPECT_EQ(prompt.messages().size(), 1);
            prompt.clear();
        }
        return newest;
    }
};

TEST_P(ReadingLateFetch, TheNewestIsShownOnceAndTheNextAfterIt) {
    const int codeResults = sensor.readings.counts().codeResults;
    const SimReading newest = ReadTwiceWhileTheFetchWaits(GetParam().wait);
    ASSERT_NE(newest.number, 0);
    // Its own fetch, and the one of the next poll's report of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.fetched.size() >= 2; }, 10000))
        << ::testing::PrintToString(shown.Numbers());
    sensor.readings.setPollHold(100ms);
    const SimReading next = Take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.fetched.size() >= 3; }, 10000))
        << ::testing::PrintToString(shown.Numbers());
    ASSERT_TRUE(StopReadings());

    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_EQ(shown.Numbers(), (std::vector<int>{newest.number, newest.number, next.number}));
    EXPECT_EQ(shown.Drawn(), (std::vector<int>{newest.number, next.number}))
        << "a reading shown or logged twice";
    ASSERT_EQ(shown.fetched.size(), 3u);
    vt::test::ExpectShown(shown.fetched[0], newest);
    vt::test::ExpectShown(shown.fetched[2], next);
    vt::test::ExpectReleasedOnce(sensor.readings, sensor.server);
    // The second fetch of the newest asked nothing after its number.
    EXPECT_EQ(sensor.readings.counts().codeResults - codeResults, 2);
    const MainDialogState& s = state();
    const auto counted = sensor.model.snapshot();
    EXPECT_EQ(s.m_nTotalReadings, counted.totalReadings);
    EXPECT_EQ(window->statusPane(7)->text(),
              QStringLiteral("%1 %2").arg(window->text(1014)).arg(counted.totalReadings));
    EXPECT_TRUE(s.m_bTestRunning);
    ExpectTableState();
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, ReadingLateFetch,
    ::testing::Values(LateFetch{"LockAnsweredLate", Wait::LockAnsweredLate},
                      LateFetch{"ResetAnsweredLate", Wait::ResetAnsweredLate},
                      LateFetch{"ExitQuestionOpen", Wait::ExitQuestionOpen},
                      LateFetch{"ConfigurationQuestionOpen", Wait::ConfigurationQuestionOpen}),
    [](const ::testing::TestParamInfo<LateFetch>& info) { return std::string(info.param.name); });

// A sensor that numbers no result leaves the result id 0: that tells no
// reading from another, so each one reported is shown.
using UnnumberedReadings = MonitorReadings;

TEST_F(UnnumberedReadings, AreEachShown) {
    sensor.readings.setNumbered(false);
    std::vector<SimReading> taken;
    for (std::size_t i = 1; i <= 3; ++i) {
        taken.push_back(Take());
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.fetched.size() >= i; }, 10000)) << i;
    }
    ASSERT_TRUE(StopReadings());

    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    ASSERT_EQ(shown.fetched.size(), 3u);
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_TRUE(shown.fetched[i].drawn && shown.fetched[i].logWritten)
            << "reading " << i + 1 << " not shown";
    // The log holds the reading shown last.
    EXPECT_TRUE(window->log().GetMarkedText().contains(vt::test::ShownReadings::TextOf(taken.back().number)));
    vt::test::ExpectReleasedOnce(sensor.readings, sensor.server);
}

}  // namespace

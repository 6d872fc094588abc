// The monitor's readings while the operator acts between a reading's poll
// and its fetch: Reset statistics going out as the sensor reports a reading
// (answered late, so the reading waits for it), or Reset statistics or
// configuration mode while the reading's fetch is on the sensor. Each
// reading the sensor reports is fetched and shown once, the next one too;
// every lock is released once, and no release finds nothing locked. A
// reading of the monitor that ended is shown nowhere, but released.
#include "window_roads_fixture.h"

#include <QAbstractButton>
#include <algorithm>
#include <chrono>

#include "shown_readings.h"
#include "sim/method_faults.h"

namespace {

using namespace std::chrono_literals;
using vt::sim::SimReading;
using vt::test::ExpectReleasedOnce;

enum class Act { Reset, Configuration };
enum class Moment {
    Reported,  // the reading is reported as the operator's command goes out (answered late)
    Fetching,  // the reading's fetch is on the sensor (its lock answered late)
};

struct Race {
    const char* name;
    Act act;
    Moment moment;
};
void PrintTo(const Race& race, std::ostream* out) {
    *out << race.name;
}

struct ReadingRace : vt::test::WindowRoadsFixture, ::testing::WithParamInterface<Race> {
    void SetUp() override {
        WindowRoadsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
        shown.Watch(*window, *notify);
    }
    int Polls() const { return sensor.readings.counts().polls; }
    // A reading taken now, as the sensor keeps it.
    SimReading Take() {
        EXPECT_TRUE(sensor.readings.takeReading());
        return *sensor.readings.latest();
    }
    void Do(Act act) {
        if (act == Act::Reset) {
            auto* reset = window->findChild<QAbstractButton*>(QStringLiteral("id1144"));
            ASSERT_TRUE(reset && reset->isEnabled());
            QTest::mouseClick(reset, Qt::LeftButton);
        } else {
            ClickMode(DialogIds::kModeConfiguration);
        }
    }
    // Polls the sensor took after the one that reported `reading` and
    // before that reading's fetch locked it: the poller let go too early.
    int PollsAheadOfTheFetchOf(const SimReading& reading) const {
        const std::vector<vt::sim::ReceivedCall> calls = sensor.server.calls();
        auto call = std::find_if(calls.begin(), calls.end(), [&](const vt::sim::ReceivedCall& c) {
            return c.method == "xmlPollResults" && c.ended >= reading.takenAt;
        });
        int ahead = 0;
        if (call != calls.end()) ++call;
        for (; call != calls.end() && call->method != "xmlLockResult"; ++call)
            ahead += call->method == "xmlPollResults" ? 1 : 0;
        return ahead;
    }

    vt::test::ShownReadings shown;
};

TEST_P(ReadingRace, EachReadingReportedIsFetchedAndShownOnce) {
    const Race& race = GetParam();
    const int reported = Count(SN_POLL_RESULT_3);
    SimReading first;
    if (race.moment == Moment::Reported) {
        // A poll the sensor holds until the reading, and the command behind
        // it: it goes out as the poll reports the reading, and its answer
        // waits (the window handles the reading's event meanwhile).
        sensor.readings.setPollHold(10s);
        const int polls = Polls();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Polls() > polls; }, 10000));
        sensor.server.setFaults("xmlResetStatistics", vt::sim::MethodFaults{.hold = true, .times = 1});
        ASSERT_NO_FATAL_FAILURE(Do(race.act));
        first = Take();
    } else {
        sensor.server.setFaults("xmlLockResult", vt::sim::MethodFaults{.hold = true, .times = 1});
        first = Take();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000));
    ASSERT_TRUE(WaitHandled(SN_POLL_RESULT_3, reported + 1));
    if (race.moment == Moment::Fetching) {
        ASSERT_NO_FATAL_FAILURE(Do(race.act));
    }
    const int polls = Polls();
    sensor.server.releaseHeld();

    if (race.act == Act::Configuration) {
        // The monitor's end: its reading is not the configuration's.
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(prompt.messages().size(), 1);  // the question before configuration mode
        prompt.clear();
        EXPECT_EQ(sensor.model.state(), 4);
        EXPECT_EQ(shown.Numbers(), std::vector<int>{0}) << "the monitor's reading shown after its end";
        ExpectReleasedOnce(sensor.readings, sensor.server);
        // The next monitor reads on as ever.
        window->commands().setActiveConfigCheck([] { return true; });
        const int monitors = Count(CMD_MONITOR_ON);
        ClickMode(DialogIds::kModeMonitor);
        ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON, monitors + 1));
        ASSERT_TRUE(Idle());
    } else {
        // The poller asks again only once the reading is fetched; the next
        // reading comes as it asks (it would be fetched in the place of the
        // first if the first were not fetched yet).
        ASSERT_TRUE(QTest::qWaitFor([&] { return Polls() > polls; }, 10000)) << "the readings stopped";
    }
    // Polls that find nothing answer soon again.
    sensor.readings.setPollHold(100ms);
    const SimReading next = Take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.fetched.size() >= 2; }, 10000))
        << ::testing::PrintToString(shown.Numbers());
    ASSERT_TRUE(StopReadings());
    SaveScreenshot(*window, (std::string("reading_race_") + race.name).c_str());

    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_EQ(PollsAheadOfTheFetchOf(first), 0);
    ASSERT_EQ(shown.fetched.size(), 2u) << ::testing::PrintToString(shown.Numbers());
    if (race.act == Act::Reset) vt::test::ExpectShown(shown.fetched[0], first);
    vt::test::ExpectShown(shown.fetched[1], next);
    ExpectReleasedOnce(sensor.readings, sensor.server);
    // What stays on screen: the next reading, counted as the sensor counts.
    const MainDialogState& s = state();
    EXPECT_EQ(s.m_ReadResults[0].ints0[0], next.number);
    EXPECT_TRUE(window->log().GetMarkedText().contains(vt::test::ShownReadings::TextOf(next.number)));
    const auto counted = sensor.model.snapshot();
    EXPECT_EQ(s.m_nTotalReadings, counted.totalReadings);
    EXPECT_EQ(window->statusPane(7)->text(),
              QStringLiteral("%1 %2").arg(window->text(1014)).arg(counted.totalReadings));
    EXPECT_TRUE(s.m_bTestRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, ReadingRace,
    ::testing::Values(Race{"ResetAsTheReadingIsReported", Act::Reset, Moment::Reported},
                      Race{"ResetWhileItIsFetched", Act::Reset, Moment::Fetching},
                      Race{"ConfigurationWhileItIsFetched", Act::Configuration, Moment::Fetching}),
    [](const ::testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

}  // namespace

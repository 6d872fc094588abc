// The monitor with a sensor that spoils its answers or stops, through the
// program's whole window: the readings go on, or the loss is reported and
// the window reset; a loss under the Exit question waits for its answer,
// and an Exit chosen while a loss is handled is honoured.
#include "window_roads_fixture.h"

#include <QApplication>
#include <QSignalSpy>

#include "core/unreadable_readings.h"
#include "quick_heartbeat.h"
#include "view/image_view_service.h"
#include "window/menu_table.h"

namespace {

using namespace DialogIds;

// Answers to "xmlPollResults" that no client can read.
struct SpoiledAnswer {
    const char* name;
    vt::sim::MethodFaults faults;
};
void PrintTo(const SpoiledAnswer& answer, std::ostream* os) {
    *os << answer.name;
}

class SpoiledPollTest : public vt::test::WindowRoadsFixture,
                        public ::testing::WithParamInterface<SpoiledAnswer> {
protected:
    void SpoilPolls(int times) {
        vt::sim::MethodFaults faults = GetParam().faults;
        faults.times = times;
        sensor.server.setFaults("xmlPollResults", faults);
    }
    std::size_t Polls() const { return sensor.server.countCalls("xmlPollResults"); }
    QImage Picture() { return window->panels().imageView->surface(); }
    int PollLines() {
        return static_cast<int>(window->log().GetMarkedText().count(window->text(kPollUnusableText)));
    }
};

// One spoiled answer: polling goes on after it, and the sensor's next
// reading reaches the window as any other (the polling used to end there
// in silence, and the window said "Monitor mode" while nothing came).
TEST_P(SpoiledPollTest, TheReadingsGoOnAfterOneSpoiledAnswer) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    const std::size_t polls = Polls();
    SpoilPolls(1);
    // The spoiled answer and polls after it (one may have been on its way already).
    ASSERT_TRUE(QTest::qWaitFor([&] { return Polls() >= polls + 3; }, 20000)) << "polling ended";
    // Its line stays until the next reading's lines replace the log.
    EXPECT_EQ(Count(SN_POLL_UNUSABLE), 1);
    EXPECT_EQ(PollLines(), 1) << window->log().GetMarkedText().toStdString();

    const QImage before = Picture();
    const int resumed = Count(CMD_RESUME_POLLING);
    ASSERT_TRUE(sensor.readings.takeReading());
    ASSERT_TRUE(WaitHandled(CMD_RESUME_POLLING, resumed + 1)) << "the reading never reached the window";
    ASSERT_TRUE(Idle());
    EXPECT_EQ(state().m_nTotalReadings, 1);
    EXPECT_NE(Picture(), before);
    EXPECT_TRUE(window->statusPane(7)->text().endsWith(" 1")) << window->statusPane(7)->text().toStdString();
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_TRUE(state().m_bMonitorView);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectTableState();
}

// Every answer spoiled: each gets its line in the log, five in a row report
// the connection lost, so the operator is told and the window reset, and
// the next connect reads again.
TEST_P(SpoiledPollTest, EveryAnswerSpoiledIsReportedAsALostConnection) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    int linesBehind = -1;
    prompt.setMessageHook([&](const RecordingPrompt::Request&) {
        if (linesBehind < 0) linesBehind = PollLines();
    });
    SpoilPolls(0);
    ASSERT_NO_FATAL_FAILURE(ExpectLossShown("11060", 30000));
    prompt.setMessageHook({});
    SaveScreenshot(*window, "monitor_polls_spoiled");
    EXPECT_EQ(Count(SN_POLL_UNUSABLE), 5);
    EXPECT_EQ(linesBehind, 5);

    sensor.server.clearFaults("xmlPollResults");
    ASSERT_NO_FATAL_FAILURE(ExpectTheNextConnectReads());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SpoiledPollTest,
    ::testing::Values(SpoiledAnswer{"bytesThatAreNoReply", vt::sim::MethodFaults{.spoiledBody = true}},
                      SpoiledAnswer{"lengthPastTheClientsCap",
                                    vt::sim::MethodFaults{.lengthField = vt::sim::LengthField::Oversized}}),
    [](const auto& info) { return std::string(info.param.name); });

using MonitorLossTest = vt::test::WindowRoadsFixture;

// The sensor answers the heartbeat with something the library cannot use
// (here a fault) and then falls silent: the loss is still reported (the
// heartbeat used to end at such an answer, and the loss went unreported).
TEST_F(MonitorLossTest, ASensorThatAnsweredTheHeartbeatOddlyIsStillReportedLost) {
    vt::test::QuickHeartbeat quick;
    sensor.server.setFaults("xmlHeartbeat", vt::sim::MethodFaults{.fault = true});
    ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
    ASSERT_TRUE(WaitForCall("xmlHeartbeat", 2));
    sensor.server.setSilent(true);
    ASSERT_NO_FATAL_FAILURE(ExpectLossShown("11060"));
}

// How the stopped sensor's loss reaches the window while the Exit question is open.
struct LossCase {
    const char* name;
    bool readingHeld;  // a reading's fetch outstanding: -10080 (or 11) and the disconnect notice
    const char* code;
    bool readingUnderTheQuestion = false;  // the sensor reports a reading before it stops
};
void PrintTo(const LossCase& loss, std::ostream* os) {
    *os << loss.name;
}

class ExitDuringLossTest : public vt::test::WindowRoadsFixture,
                           public ::testing::WithParamInterface<LossCase> {
protected:
    // In the monitor; a reading's fetch held on the sensor when the case
    // says so: unanswered, or, with `breaksOnRelease`, until
    // BreakTheFetch() (half a reply, then the close).
    void ConnectInMonitorAsTheCaseHasIt(bool breaksOnRelease = false) {
        ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
        if (!GetParam().readingHeld) return;
        if (breaksOnRelease)
            sensor.server.setFaults("xmlGetResult",
                                    vt::sim::MethodFaults{.hold = true, .closeMidReply = true});
        else
            Silence("xmlGetResult");
        ASSERT_TRUE(sensor.readings.takeReading());
        ASSERT_TRUE(WaitForCall("xmlGetResult"));
        ASSERT_GT(state().m_nOutstandingCommands, 0);
    }
    // The sensor stops while the question is open (a reading reported first
    // when the case says so): true once its loss waits for the answer.
    bool StopUnderTheQuestion() {
        std::size_t waiting = 0;
        if (GetParam().readingUnderTheQuestion) {
            if (!sensor.readings.takeReading()) return false;
            if (!QTest::qWaitFor([&] { return notify->heldForAnswer() > 0; }, 15000)) return false;
            waiting = notify->heldForAnswer();
        }
        sensor.Stop();  // the sensor's process ends: its connections close
        return QTest::qWaitFor([&] { return notify->heldForAnswer() > waiting; }, 15000);
    }
    // The held fetch's connection breaks (its call, sent again once, too)
    // while the sensor lives on: true once its failure waits for the answer.
    bool BreakTheFetch() {
        return QTest::qWaitFor(
            [&] {
                sensor.server.releaseHeld();
                return notify->heldForAnswer() > 0;
            },
            15000);
    }
    // The box that tells the loss. With a fetch outstanding, the fetch's
    // connection closing ends it at once with no reply (11), told as what
    // the call met last: the connection closed without an answer (string
    // 6089), broken off (6090), or the fresh one its call went out on again
    // refused (6091). The heartbeat's loss (-10080) follows a moment later:
    // whichever reaches the window first is told, the other is not. When
    // the fetch's reply comes first, its reading is dropped as unreadable
    // (a line in the log; the fetch released the result itself, so nothing
    // is left to send) and the loss finds no command out: -11060.
    bool TellsTheLoss(const QString& text) const {
        if (text.contains(GetParam().code)) return true;
        if (!GetParam().readingHeld) return false;
        if (text.contains("11060")) return true;
        for (int id : {6089, 6090, 6091})
            if (text == window->text(id)) return true;
        return false;
    }
    // The calls of a reading's fetch the sensor got.
    std::size_t FetchCalls() const {
        std::size_t n = 0;
        for (const char* method : {"xmlLockResult", "xmlGetResult", "xmlGetConfigData", "xmlGetStatistics"})
            n += sensor.server.countCalls(method);
        return n;
    }
    // The sensor's process ends (its connections close, the next are
    // refused): reported within about a second.
    vt::test::QuickHeartbeat quick;
};

// File > Exit, and while its question is open the sensor stops: its loss
// waits for the answer (no box over the question). Yes ends the program,
// and the loss is not told: the operator is leaving, also when part of it
// comes after the Yes. With a fetch outstanding the loss comes twice: the
// fetch's connection breaks at once, the heartbeat's word a round or two
// later. Here the fetch breaks under the question while the sensor still
// answers the heartbeat, and the sensor stops after the Yes: the
// heartbeat's loss used to show its box then (-10080 or -11060), before
// the program ended. It is awaited before the boxes are counted.
TEST_P(ExitDuringLossTest, ExitChosenWhileTheLossIsHandledEndsTheProgram) {
    const bool fetchBreaksFirst = GetParam().readingHeld;
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitorAsTheCaseHasIt(fetchBreaksFirst));
    const QString question = window->text(6041);
    bool lossHeld = false;
    prompt.setMessageHook([&](const RecordingPrompt::Request& box) {
        if (box.text != question) return;
        lossHeld = fetchBreaksFirst ? BreakTheFetch() : StopUnderTheQuestion();
    });
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);
    ChooseFromFileMenu(MenuIds::kExit);
    prompt.setMessageHook({});
    ASSERT_TRUE(lossHeld) << "the loss never came";
    ASSERT_EQ(ended.count(), 1);
    if (fetchBreaksFirst) sensor.Stop();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Count(SN_CONNECTION_LOST) > 0 && notify->heldForAnswer() == 0 &&
                   state().m_nOutstandingCommands == 0;
        },
        15000))
        << "the heartbeat's loss never reached the window";
    const QList<RecordingPrompt::Request> said = prompt.messages();
    ASSERT_EQ(said.size(), 1) << said.value(1).text.toStdString();
    EXPECT_EQ(said[0].text, question);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The other order: the loss box is up and Exit is chosen from the File
// menu (the box's hook stands for the operator reaching the menu past it):
// Yes on the question ends the program, whatever the box leads to after.
TEST_P(ExitDuringLossTest, ExitChosenWhileTheLossBoxIsUpEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitorAsTheCaseHasIt());
    bool chosen = false;
    prompt.setMessageHook([&](const RecordingPrompt::Request& box) {
        if (chosen || !TellsTheLoss(box.text)) return;
        chosen = true;
        ChooseFromFileMenu(MenuIds::kExit);
    });
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);
    sensor.Stop();  // the sensor's process ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, 15000))
        << "the program stayed: " << prompt.messages().value(0).text.toStdString();
    prompt.setMessageHook({});

    const QList<RecordingPrompt::Request> said = prompt.messages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(TellsTheLoss(said[0].text)) << said[0].text.toStdString();
    EXPECT_EQ(said[1].text, window->text(6041));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

// No on the question: the loss that came meanwhile is told then, once, as it
// came (a reading reported before it waits behind it and is not fetched: it
// used to go first, sending its seven calls to the lost sensor, and the box
// then said -10080, a loss while a command ran), and the window is reset and
// free; the program stays.
TEST_P(ExitDuringLossTest, NoOnTheExitQuestionThenTellsTheLossAndResets) {
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitorAsTheCaseHasIt());
    const QString question = window->text(6041);
    int asked = 0;
    bool lossHeld = false;
    std::size_t fetchCalls = 0;
    prompt.setMessageHook([&](const RecordingPrompt::Request& box) {
        if (box.text != question || ++asked > 1) return;
        lossHeld = StopUnderTheQuestion();
        fetchCalls = FetchCalls();
    });
    prompt.queueAnswer(QMessageBox::No);  // the question
    prompt.queueAnswer(QMessageBox::Ok);  // the loss box
    QSignalSpy ended(window.get(), &CVarnisDatamatrixDlg::endRequested);
    ChooseFromFileMenu(MenuIds::kExit);
    prompt.setMessageHook({});
    ASSERT_TRUE(lossHeld) << "the loss never came";
    EXPECT_EQ(prompt.messages().size(), 1) << "a box over the question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.messages().size() > 1; }, 15000)) << "the loss untold";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().m_bConnected; }, 15000));
    ASSERT_TRUE(Idle());

    EXPECT_EQ(asked, 1);
    const QList<RecordingPrompt::Request> said = prompt.messages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(TellsTheLoss(said[1].text)) << said[1].text.toStdString();
    // A reading reported before the loss is not fetched from the lost sensor.
    EXPECT_EQ(FetchCalls(), fetchCalls);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_TRUE(window->action(kConnect)->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectTableState();
    EXPECT_TRUE(FileMenuOpens());
}

INSTANTIATE_TEST_SUITE_P(Losses, ExitDuringLossTest,
                         ::testing::Values(LossCase{"idleInTheMonitor", false, "11060"},
                                           LossCase{"aReadingOutstanding", true, "10080"},
                                           LossCase{"aReadingReportedUnderTheQuestion", false, "11060",
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A test begun right after monitor operation shows only its own readings.
// The monitor reads quickly with the active configuration (a Data Matrix
// one); the operator goes to configuration mode, edits the other
// configuration (a QR Code one, read on a trigger only) and starts its
// trigger test or its function test at once. No reading is taken in the
// test, so nothing may be fetched or shown: a reading the monitor took just
// before its end used to come up in the test as the monitor shows one (a
// Data Matrix code box over the QR Code configuration, the monitor's
// statistics). Three rounds, the later ones entering the monitor from the
// editor.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <QTabBar>
#include <chrono>
#include <functional>

#include "codedef/image/config_img_quality.h"
#include "config/config_function_test.h"
#include "controls/button_draw.h"
#include "controls/image_quality_tabctrl.h"
#include "core/dialog_state_rules.h"

#undef slots

namespace vt::test {
namespace {

using namespace std::chrono_literals;

constexpr int kItemCodeType = 32, kItemTriggerSource = 43;
constexpr int kDataMatrix = 1, kQrCode = 3;
constexpr int kEditButton = 1050;

struct TestKind {
    const char* name;
    int start, stop;  // the commands of its start and stop
};
void PrintTo(const TestKind& kind, std::ostream* out) {
    *out << kind.name;
}

struct StaleReadings : EditorWindowTest, ::testing::WithParamInterface<TestKind> {
    void SetUp() override {
        EditorWindowTest::SetUp();
        // "Conf1", the one edited: QR Code, read on a trigger only.
        ASSERT_NO_FATAL_FAILURE(Seed({{kItemCodeType, kQrCode}, {kItemTriggerSource, 0}}));
        // "Mon", active: the monitor reads Data Matrix codes with it.
        const vt::sim::SlotRef monitor{1, "Mon", -1};
        ASSERT_EQ(sensor.model.createConfig(monitor), vt::sim::kSimOk);
        sensor.model.access([](vt::sim::SensorData& d) {
            d.slots[1].data.parameters.configData[kItemCodeType] = kDataMatrix;
            return 0;
        });
        ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_EQ(sensor.model.activateConfig(monitor), vt::sim::kSimOk);
        // A poll that finds nothing answers soon, so the test's poller asks again quickly.
        sensor.readings.setPollHold(100ms);
        ASSERT_NO_FATAL_FAILURE(Connect());
        window->commands().setActiveConfigCheck([] { return true; });
    }
    void TearDown() override {
        sensor.readings.setRate(0ms);
        EditorWindowTest::TearDown();
    }

    // Monitor operation with readings coming quickly, several of them shown.
    void MonitorWithReadings() {
        const int monitors = Count(CMD_MONITOR_ON);
        ClickMode(DialogIds::kModeMonitor);
        ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON, monitors + 1));
        ASSERT_EQ(sensor.model.state(), 2);
        const int shown = Count(CMD_GET_RESULT_WITH_IMAGE);
        sensor.readings.setRate(5ms);
        ASSERT_TRUE(WaitHandled(CMD_GET_RESULT_WITH_IMAGE, shown + 3));
    }
    // At once configuration mode, "Conf1" edited, the test's page shown.
    void EditRightAway(const TestKind& kind) {
        const int lists = Count(CMD_GET_CONFIG_LIST);
        ClickMode(DialogIds::kModeConfiguration);
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST, lists + 1));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(sensor.model.state(), 4);
        ASSERT_NO_FATAL_FAILURE(OpenTestPage(kind));
    }
    // "Conf1" edited from the overview, the test's page shown.
    void OpenTestPage(const TestKind& kind) {
        const int reads = Count(CMD_GET_CONFIG_DATA);
        Select(manager().tree()->itemOfConfig(1));
        CommandButton(kEditButton);
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_DATA, reads + 1));
        ASSERT_TRUE(Idle());
        if (kind.start == CMD_TEST_TRIGGER_ON) {
            auto& page = *dynamic_cast<CConfigImgQuality*>(window->panels().imageQuality.get());
            QTabBar* bar = page.tabs()->findChild<QTabBar*>();
            ASSERT_TRUE(bar);
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            ASSERT_TRUE(trigger().isVisible());
        } else {
            Click(kFunctionTest);
            ASSERT_TRUE(PageWidget(kFunctionTest)->isVisible());
        }
        ASSERT_TRUE(Idle());
    }
    CButtonDraw* StartButton(const TestKind& kind) {
        return kind.start == CMD_TEST_TRIGGER_ON ? trigger().testButton() : functionTest().testOnButton();
    }
    CButtonDraw* StopButton(const TestKind& kind) {
        return kind.start == CMD_TEST_TRIGGER_ON ? trigger().testButton() : functionTest().testOffButton();
    }
    CConfigFunctionTest& functionTest() {
        return *dynamic_cast<CConfigFunctionTest*>(window->panels().functionTest.get());
    }
};

TEST_P(StaleReadings, ATestBegunRightAfterTheMonitorShowsNoneOfItsReadings) {
    const TestKind& kind = GetParam();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(MonitorWithReadings());
        ASSERT_NO_FATAL_FAILURE(EditRightAway(kind));
        const int shown = Count(CMD_GET_RESULT_WITH_IMAGE);
        const int pictures = Count(CMD_GET_TEST_TRIGGER_RESULTS);
        const int locks = sensor.readings.counts().locks;
        const int polls = sensor.readings.counts().polls;
        const int starts = Count(kind.start);
        prompt.clear();  // the question before configuration mode
        QTest::mouseClick(StartButton(kind), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(kind.start, starts + 1));
        // The test's poller has asked twice: the first poll's answer, a
        // reading or none, has been dealt with before the second goes out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.readings.counts().polls >= polls + 2; }, 20000));
        ASSERT_TRUE(Idle());
        SaveScreenshot(*window, (std::string("stale_readings_") + kind.name).c_str());
        EXPECT_EQ(Count(CMD_GET_RESULT_WITH_IMAGE), shown) << "a reading fetched as the monitor fetches one";
        EXPECT_EQ(Count(CMD_GET_TEST_TRIGGER_RESULTS), pictures) << "a trigger test's picture fetched";
        EXPECT_EQ(sensor.readings.counts().locks, locks) << "a reading locked on the sensor";
        EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join('|').toStdString();

        const int stops = Count(kind.stop);
        QTest::mouseClick(StopButton(kind), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(kind.stop, stops + 1));
        ASSERT_TRUE(Idle());
    }
}

// A sensor that reports a reading of another mode to the test (the
// monitor's kind to the trigger test's poller): the window shows nothing of
// it and lets the poller go on, so the test's own reading comes and is shown.
TEST_P(StaleReadings, AReadingOfAnotherModeIsNotTheTests) {
    const TestKind& kind = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTestPage(kind));
    XmlRpc::XmlRpcValue monitorsKind;
    monitorsKind[0] = 0;
    monitorsKind[1] = kind.start == CMD_TEST_TRIGGER_ON ? 3 : 1;
    sensor.model.script().push("xmlPollResults", vt::sim::ScriptedReply::value(monitorsKind));
    const std::size_t polls = sensor.server.countCalls("xmlPollResults");
    QTest::mouseClick(StartButton(kind), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(kind.start));
    // Asked again: the window let the poller go on after the odd answer.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sensor.server.countCalls("xmlPollResults") >= polls + 2; }, 20000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(CMD_GET_RESULT_WITH_IMAGE) + Count(CMD_GET_TEST_TRIGGER_RESULTS), 0);
    EXPECT_EQ(sensor.readings.counts().locks, 0);

    // The test's own reading, on a trigger, is fetched and shown.
    const int fetch =
        kind.start == CMD_TEST_TRIGGER_ON ? CMD_GET_TEST_TRIGGER_RESULTS : CMD_GET_RESULT_WITH_IMAGE;
    sensor.model.trigger();
    ASSERT_TRUE(WaitHandled(fetch));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.readings.counts().locks, 1);
    SaveScreenshot(*window, (std::string("own_reading_") + kind.name).c_str());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join('|').toStdString();
    QTest::mouseClick(StopButton(kind), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(kind.stop));
    ASSERT_TRUE(Idle());
}

INSTANTIATE_TEST_SUITE_P(Tests, StaleReadings,
                         ::testing::Values(TestKind{"Trigger", CMD_TEST_TRIGGER_ON, CMD_TEST_TRIGGER_OFF},
                                           TestKind{"Function", CMD_TEST_CONFIG_ON, CMD_TEST_CONFIG_OFF}),
                         [](const ::testing::TestParamInfo<TestKind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vt::test

// The trigger tab on the operator's roads through the program's whole window
// against the simulated sensor: a configuration chosen in the tree, opened
// with the command bar's Edit, its trigger tab and image-quality tab used
// with clicks and keys, and the page buttons; then what the sensor holds.
#include "editor_window_fixture.h"
#include "real_click.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

#include "codedef/image/config_image_qty_param.h"
#include "codedef/image/config_img_quality.h"
#include "config/config_function_test.h"
#include "controls/button_draw.h"
#include "controls/image_quality_tabctrl.h"
#include "controls/num_spin_ctrl.h"
#include "window/menu_table.h"

namespace vt::test {
namespace {

constexpr int kItemInternal = 3, kItemCodeType = 32, kItemTriggerSource = 43, kItemTriggerWindow = 44,
              kItemGoodReadingsTry = 45, kItemWithinTime = 46;

struct TriggerRoads : EditorWindowTest {
    CConfigImgQuality& imagePage() {
        return *dynamic_cast<CConfigImgQuality*>(window->panels().imageQuality.get());
    }
    int Item(int position) {
        return sensor.model.access([&](vt::sim::SensorData& d) {
            XmlRpc::XmlRpcValue v = d.slots[0].data.parameters.configData[position];
            return v.getType() == XmlRpc::XmlRpcValue::TypeInt ? int(v) : -9999;
        });
    }
    // The image-quality page's tab (0 image, 1 trigger) by a click on it.
    void Tab(int index) {
        QTabBar* bar = imagePage().tabs()->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_TRUE(Idle());
        ASSERT_EQ(trigger().isVisible(), index == 1);
    }
    // A click at the widget's place in the window.
    void ClickAt(QWidget* w, QPoint at) {
        ASSERT_EQ(window->childAt(w->mapTo(window.get(), at)), w) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    void ClickItem(QTreeWidgetItem* item) {
        QTreeWidget* tree = manager().tree()->tree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void TearDown() override {
        sensor.server.releaseHeld();
        EditorWindowTest::TearDown();
    }
    // Configuration 1 (internal lighting, a trigger window, N 5, T 500) open on the trigger tab.
    void OpenOnTriggerTab() {
        Seed({{kItemCodeType, 1},
              {kItemInternal, 1},
              {kItemTriggerSource, 0},
              {kItemTriggerWindow, 1},
              {kItemGoodReadingsTry, 5},
              {kItemWithinTime, 500}});
        Connect();
        EditExisting();
        Tab(1);
    }
    CButtonDraw& TestButton() { return *trigger().testButton(); }
    std::size_t Writes() const {
        return sensor.server.countCalls("xmlSetConfigData") +
               sensor.server.countCalls("xmlSetConfigExtendedData");
    }
    void ClickTest() { ClickAt(&TestButton(), TestButton().rect().center()); }
    // The trigger test running, the window free.
    void StartTheTest() {
        const int starts = Count(CMD_TEST_TRIGGER_ON);
        ClickTest();
        ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON, starts + 1));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(TestButton().isChecked());
        ASSERT_EQ(sensor.model.state(), 6);
    }
    // The sensor keeps its answer to the next state change until released.
    void HoldTheNextStateChange() {
        sensor.server.setFaults("xmlSetState", vt::sim::MethodFaults{.hold = true, .times = 1});
    }
    ::testing::AssertionResult StateChangeHeld() {
        if (QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the sensor never got the state change";
    }
    // A click refused before anything reached the sensor: no test, the
    // button up, the window free.
    void ExpectNoTest(std::size_t stateChanges) {
        EXPECT_FALSE(TestButton().isChecked());
        EXPECT_FALSE(TestButton().isDown());
        EXPECT_EQ(sensor.server.countCalls("xmlSetState"), stateChanges);
        EXPECT_EQ(Count(CMD_TEST_TRIGGER_ON), 0);
        ExpectTheWindowFree();
    }
    // Test trigger clicked: N and T as the sensor holds them when the test's
    // state change arrives; then the test runs, and is stopped again.
    void ExpectTheTestStartsWith(int n, int t) {
        const int starts = Count(CMD_TEST_TRIGGER_ON);
        const int stops = Count(CMD_TEST_TRIGGER_OFF);
        HoldTheNextStateChange();
        ClickTest();
        ASSERT_TRUE(StateChangeHeld());
        EXPECT_EQ(Item(kItemGoodReadingsTry), n) << "N as the test starts";
        EXPECT_EQ(Item(kItemWithinTime), t) << "T as the test starts";
        sensor.server.releaseHeld();
        ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON, starts + 1));
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(TestButton().isChecked());
        EXPECT_EQ(sensor.model.state(), 6);
        ClickTest();
        ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF, stops + 1));
        ASSERT_TRUE(Idle());
    }
    // Free again: the normal cursor, the page's controls, the tabs, the
    // wizard and page buttons on.
    void ExpectTheWindowFree() {
        EXPECT_FALSE(state().m_bBusy);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (QWidget* w : std::initializer_list<QWidget*>{&TestButton(), trigger().sourceCombo(),
                                                          trigger().windowBox(), trigger().nEdit()})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(imagePage().tabs()->findChild<QTabBar*>()->isTabEnabled(0));
        for (int id : {1026, 1027, 1028}) EXPECT_TRUE(window->wizardButton(id)->isEnabled()) << id;
        for (int b = 0; b < 4; ++b) EXPECT_TRUE(strip().button(b)->isEnabled()) << b;
    }
};

// A configuration shown cut and chosen again keeps its trigger window: the
// editor shows it in use and the page switch writes it as it was.
TEST_F(TriggerRoads, ACutMarkedConfigurationKeepsItsTriggerWindow) {
    Seed({{kItemCodeType, 1},
          {kItemTriggerSource, 0},
          {kItemTriggerWindow, 1},
          {kItemGoodReadingsTry, 5},
          {kItemWithinTime, 500}});
    ASSERT_EQ(sensor.model.createConfig({1, "Other", -1}), vt::sim::kSimOk);
    ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
    Connect();
    QTreeWidgetItem* conf = manager().tree()->itemOfConfig(1);
    ClickItem(conf);
    QTest::keyClick(manager().tree()->tree(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(CConfigTreeView::IconOf(conf), TreeIcon::kConfigCut);
    ClickItem(manager().tree()->itemOfConfig(2));
    ClickItem(conf);
    ASSERT_EQ(CConfigTreeView::IconOf(conf), TreeIcon::kConfigCut);
    CommandButton(1050);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_GET_CONFIG_DATA) >= 1; }, 20000));
    ASSERT_TRUE(Idle());
    Tab(1);
    EXPECT_TRUE(trigger().windowBox()->isChecked());
    EXPECT_TRUE(trigger().windowBox()->isEnabled());
    EXPECT_TRUE(trigger().nEdit()->isEnabled());
    Click(kCodeDefinition);
    ASSERT_EQ(state().m_nWizardStep, 11);
    EXPECT_EQ(Item(kItemTriggerWindow), 1);
    EXPECT_EQ(Item(kItemGoodReadingsTry), 5);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// A source the list does not offer (software triggering on software 3100)
// is shown as none and stays on the sensor through the page's writes.
TEST_F(TriggerRoads, ASourceTheListCannotShowStaysAsStored) {
    Seed({{kItemCodeType, 1}, {kItemTriggerSource, 4}, {kItemTriggerWindow, 0}});
    Connect();
    ASSERT_EQ(state().m_strSoftwareVersion, u"3100");
    EditExisting();
    Tab(1);
    EXPECT_EQ(trigger().sourceCombo()->count(), 4);
    EXPECT_EQ(trigger().sourceCombo()->currentIndex(), -1);
    EXPECT_TRUE(trigger().sourceCombo()->currentText().isEmpty());
    SaveScreenshot(trigger(), "trigger_page_source_not_offered");
    // The window box is written at once, and with it the source as stored.
    QCheckBox* box = trigger().windowBox();
    ClickAt(box, QPoint(8, box->height() / 2));
    ASSERT_TRUE(box->isChecked());
    EXPECT_EQ(Item(kItemTriggerWindow), 1);
    EXPECT_EQ(Item(kItemTriggerSource), 4);
    Tab(0);
    Tab(1);
    EXPECT_EQ(trigger().sourceCombo()->currentIndex(), -1);
    Click(kCodeDefinition);
    ASSERT_EQ(state().m_nWizardStep, 11);
    EXPECT_EQ(Item(kItemTriggerSource), 4);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// N and T typed on the trigger tab survive a lighting change on the image
// tab (its write and read-back) and reach the sensor with the page switch.
TEST_F(TriggerRoads, TypedNAndTSurviveALightingChange) {
    OpenOnTriggerTab();
    Type(trigger().nEdit(), "9");
    Type(trigger().tEdit(), "700");
    Tab(0);
    const int reads = Count(CMD_GET_CONFIG_DATA);
    CButtonDraw* external = imagePage().parameters()->button(1077);
    ClickAt(external, external->rect().center());
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_DATA, reads + 1));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Item(kItemInternal), 0);
    Tab(1);
    EXPECT_EQ(trigger().nEdit()->text(), "9");
    EXPECT_EQ(trigger().tEdit()->text(), "700");
    SaveScreenshot(trigger(), "trigger_page_typed_after_lighting");
    Click(kCodeDefinition);
    ASSERT_EQ(state().m_nWizardStep, 11);
    EXPECT_EQ(Item(kItemGoodReadingsTry), 9);
    EXPECT_EQ(Item(kItemWithinTime), 700);
    EXPECT_EQ(Item(kItemInternal), 0);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// Test trigger starts the sensor's test with what the page shows. N and T
// typed or stepped just before the click are checked and written first, so
// the sensor holds them when the test's state change arrives (they used to
// wait for the next page switch); with nothing new on the page nothing is
// written. The test then runs as ever.
TEST_F(TriggerRoads, TheTriggerTestRunsWithTheValuesShown) {
    OpenOnTriggerTab();
    struct Case {
        const char* what;
        std::function<void()> change;
        int n, t;
        std::size_t writes;
    };
    const Case cases[] = {
        {"N and T typed",
         [&] {
             Type(trigger().nEdit(), "9");
             Type(trigger().tEdit(), "555");
         },
         9, 555, 1},
        {"N stepped by its arrow",
         [&] { ::ClickAt(*trigger().nSpin()->findChild<QToolButton*>(QStringLiteral("up"))); }, 10, 555, 1},
        {"nothing new", [] {}, 10, 555, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::size_t writes = Writes();
        ASSERT_NO_FATAL_FAILURE(ExpectTheTestStartsWith(c.n, c.t));
        EXPECT_EQ(Writes(), writes + c.writes);
        EXPECT_EQ(trigger().nEdit()->text(), QString::number(c.n));
        EXPECT_EQ(trigger().tEdit()->text(), QString::number(c.t));
        ExpectTheWindowFree();
    }
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join("|").toStdString();
}

// The function test runs with what the trigger tab shows too: the page
// switch to it checks and writes the tab's typed N and T first.
TEST_F(TriggerRoads, TheFunctionTestRunsWithTheTriggerValuesShown) {
    OpenOnTriggerTab();
    Type(trigger().nEdit(), "5");
    Type(trigger().tEdit(), "555");
    Click(kFunctionTest);
    ASSERT_EQ(state().m_nWizardStep, 18);
    auto& page = *dynamic_cast<CConfigFunctionTest*>(window->panels().functionTest.get());
    HoldTheNextStateChange();
    ::ClickAt(*page.testOnButton());
    ASSERT_TRUE(StateChangeHeld());
    EXPECT_EQ(Item(kItemGoodReadingsTry), 5);
    EXPECT_EQ(Item(kItemWithinTime), 555);
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 7);
    ::ClickAt(*page.testOffButton());
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join("|").toStdString();
}

// A value its check refuses, left by the click on Test trigger: the field's
// box, the field's lower limit back and the focus in it, and no test (the
// click used to go on and start it with the limit). The same when a real
// box takes the click's release. Nothing reaches the sensor; the next click
// starts the test with the limits written.
TEST_F(TriggerRoads, AValueTheCheckRefusesStopsTheTestWithItsBox) {
    OpenOnTriggerTab();
    struct Case {
        const char* what;
        QLineEdit* field;
        const char* typed;
        const char* limit;
        int message;
        bool boxTakesTheRelease;
    };
    const Case cases[] = {
        {"N 101", trigger().nEdit(), "101", "1", 9852, false},
        {"T 99, the box taking the release", trigger().tEdit(), "99", "100", 9853, true},
        {"N emptied", trigger().nEdit(), "", "1", 9852, false},
    };
    const std::size_t writes = Writes();
    const std::size_t stateChanges = sensor.server.countCalls("xmlSetState");
    const int sensorState = state().m_nSensorState;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        Type(c.field, c.typed);
        if (*c.typed == '\0') QTest::keyClick(c.field, Qt::Key_Backspace);
        if (c.boxTakesTheRelease)
            PressWhileABoxTakesTheRelease(TestButton());
        else
            ClickTest();
        QApplication::processEvents();
        EXPECT_EQ(Messages(), QStringList{window->text(c.message)});
        EXPECT_EQ(c.field->text(), c.limit);
        EXPECT_EQ(QApplication::focusWidget(), c.field);
        EXPECT_EQ(state().m_nSensorState, sensorState);
        EXPECT_EQ(Writes(), writes);
        ExpectNoTest(stateChanges);
    }
    SaveScreenshot(*window, "trigger_test_refused_value");
    prompt.clear();
    ASSERT_NO_FATAL_FAILURE(ExpectTheTestStartsWith(1, 100));
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join("|").toStdString();
}

// The sensor refuses the write of the typed N before the test: its box,
// and no test; the page keeps what was typed, and the next click writes it
// and starts the test.
TEST_F(TriggerRoads, AWriteTheSensorRefusesStopsTheTest) {
    OpenOnTriggerTab();
    Type(trigger().nEdit(), "7");
    const std::size_t stateChanges = sensor.server.countCalls("xmlSetState");
    const std::size_t writes = Writes();
    sensor.model.script().push("xmlSetConfigData", vt::sim::ScriptedReply::status(-4010));
    ClickTest();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Writes(), writes + 1);
    EXPECT_EQ(prompt.messages().size(), 1) << Messages().join("|").toStdString();
    EXPECT_EQ(trigger().nEdit()->text(), "7");
    EXPECT_EQ(Item(kItemGoodReadingsTry), 5);
    ExpectNoTest(stateChanges);
    SaveScreenshot(*window, "trigger_test_write_refused");
    prompt.clear();
    ASSERT_NO_FATAL_FAILURE(ExpectTheTestStartsWith(7, 500));
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join("|").toStdString();
}

// While the trigger test runs neither N nor T can be changed: their arrows
// are off with the fields.
TEST_F(TriggerRoads, TheTriggerTestLocksNAndT) {
    OpenOnTriggerTab();
    CButtonDraw* test = trigger().testButton();
    ClickAt(test, test->rect().center());
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON));
    ASSERT_TRUE(test->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{trigger().nEdit(), trigger().nSpin(), trigger().tEdit(),
                                                      trigger().tSpin()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    CNumSpinCtrl* spin = trigger().nSpin();
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 3));
    EXPECT_EQ(trigger().nEdit()->text(), "5");
    SaveScreenshot(trigger(), "trigger_page_test_locked");
    ClickAt(test, test->rect().center());
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(trigger().nSpin()->isEnabled());
    EXPECT_EQ(Item(kItemGoodReadingsTry), 5);
}

// The test's stop out, the sensor keeping its answer: the window is busy
// with the wait cursor, and nothing on the page starts anything. Test
// trigger stays up through a click, a double click and its mnemonic;
// the source list opens and steps neither by click, key nor wheel, and a
// list open from before closes without its choice; the window box, the
// image tab and the page buttons do nothing. The arrows beside N only step
// the field, and still do. The stop's answer ends busy; then a menu command
// and the test start as ever.
TEST_F(TriggerRoads, NothingStartsWhileTheTestsStopIsOut) {
    OpenOnTriggerTab();
    ASSERT_NO_FATAL_FAILURE(StartTheTest());
    const std::size_t stateChanges = sensor.server.countCalls("xmlSetState");
    const std::size_t writes = sensor.server.countCalls("xmlSetConfigData");
    HoldTheNextStateChange();
    ClickTest();
    ASSERT_TRUE(StateChangeHeld());
    ASSERT_TRUE(state().m_bBusy);
    ASSERT_EQ(state().m_nOutstandingCommands, 1);
    ASSERT_FALSE(TestButton().isChecked());
    ASSERT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SaveScreenshot(*window, "trigger_test_stop_out");

    CButtonDraw& test = TestButton();
    const qsizetype asked = prompt.requests().size();
    const int step = state().m_nWizardStep;
    QComboBox& source = *trigger().sourceCombo();
    QCheckBox& box = *trigger().windowBox();
    QTabBar& tabs = *imagePage().tabs()->findChild<QTabBar*>();
    const auto expectNothingStarted = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(test.isChecked());
        EXPECT_FALSE(test.isDown());
        EXPECT_EQ(state().m_nOutstandingCommands, 1);
        EXPECT_EQ(Count(CMD_TEST_TRIGGER_ON), 1);
        EXPECT_EQ(state().m_nSensorState, 5);
        EXPECT_EQ(source.currentIndex(), 0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(box.isChecked());
        EXPECT_TRUE(trigger().isVisible());
        EXPECT_EQ(state().m_nWizardStep, step);
        EXPECT_EQ(prompt.requests().size(), asked);
    };
    ClickTest();
    expectNothingStarted("click");
    DoubleClickAt(test);
    expectNothingStarted("double click");
    const QString text = test.text();
    test.setText(QStringLiteral("&Test trigger"));
    QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
    expectNothingStarted("mnemonic");
    test.setText(text);
    ClickAt(&source, source.rect().center());
    expectNothingStarted("click on the source list");
    source.setFocus();
    QTest::keyClick(&source, Qt::Key_Down);
    expectNothingStarted("Down on the source list");
    const QPoint middle = source.rect().center();
    QWheelEvent wheel(QPointF(middle), QPointF(source.mapToGlobal(middle)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&source, &wheel);
    expectNothingStarted("wheel on the source list");
    source.showPopup();
    QAbstractItemView& list = *source.view();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(2, 0)).center());
    expectNothingStarted("a choice in the list open from before");
    ClickAt(&box, QPoint(8, box.height() / 2));
    expectNothingStarted("window box");
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    expectNothingStarted("image tab");
    QTest::mouseClick(strip().button(kCodeDefinition), Qt::LeftButton);
    expectNothingStarted("page button");
    ::ClickAt(*trigger().nSpin()->findChild<QToolButton*>(QStringLiteral("up")));
    EXPECT_EQ(trigger().nEdit()->text(), "6") << "the arrows are free";

    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF));
    ASSERT_TRUE(Idle()) << "busy outlived the stop";
    EXPECT_EQ(sensor.server.countCalls("xmlSetState"), stateChanges + 1) << "the stop alone";
    EXPECT_EQ(sensor.server.countCalls("xmlSetConfigData"), writes);
    EXPECT_EQ(sensor.model.state(), 4);
    ExpectTheWindowFree();
    SaveScreenshot(*window, "trigger_test_stopped");

    prompt.setDialogHandler([](QDialog& dialog) {
        dialog.close();
        return int(QDialog::Rejected);
    });
    window->action(MenuIds::kColour)->trigger();
    ASSERT_EQ(prompt.requests().size(), asked + 1) << "the colour settings did not open";
    EXPECT_EQ(prompt.requests().back().kind, RecordingPrompt::Kind::Dialog);
    ASSERT_NO_FATAL_FAILURE(StartTheTest());
    ClickTest();
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF, 2));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 4);
}

// A double click on Test trigger, the sensor slow to change its state. While
// the test runs the first click stops it and the second is refused: the
// stop alone reaches the sensor, and the window is free once it is in. With
// the test off the two clicks start and stop it, in that order, and the
// window ends free with the test off.
TEST_F(TriggerRoads, ADoubleClickOnTestTriggerWithASlowSensor) {
    OpenOnTriggerTab();
    ASSERT_NO_FATAL_FAILURE(StartTheTest());
    CButtonDraw& test = TestButton();
    std::size_t stateChanges = sensor.server.countCalls("xmlSetState");
    HoldTheNextStateChange();
    DoubleClickAt(test);
    ASSERT_TRUE(StateChangeHeld());
    EXPECT_FALSE(test.isChecked());
    EXPECT_EQ(state().m_nOutstandingCommands, 1);
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.server.countCalls("xmlSetState"), stateChanges + 1);
    EXPECT_EQ(Count(CMD_TEST_TRIGGER_ON), 1);
    EXPECT_EQ(sensor.model.state(), 4);
    ExpectTheWindowFree();

    stateChanges = sensor.server.countCalls("xmlSetState");
    HoldTheNextStateChange();
    DoubleClickAt(test);
    ASSERT_TRUE(StateChangeHeld());
    EXPECT_FALSE(test.isChecked());
    EXPECT_EQ(state().m_nOutstandingCommands, 2) << "the start and, behind it, the stop";
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF, 2));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(CMD_TEST_TRIGGER_ON), 2);
    EXPECT_EQ(sensor.server.countCalls("xmlSetState"), stateChanges + 2);
    EXPECT_EQ(sensor.model.state(), 4);
    EXPECT_FALSE(test.isChecked());
    ExpectTheWindowFree();
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().join("|").toStdString();
}

}  // namespace
}  // namespace vt::test

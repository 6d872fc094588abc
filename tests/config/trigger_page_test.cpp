// The trigger tab against the simulated sensor: what it shows, its writes,
// its field checks and the trigger test.
#include "editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "controls/button_draw.h"
#include "controls/num_spin_ctrl.h"
#include "log/log.h"

namespace vt::test {
namespace {

// Fixture for the trigger page alone: it sizes and shows the page so focus moves and clicks at
// positions act on real widgets, and page() is a shorthand for the fixture's triggerPage.
struct TriggerPage : EditorFixture {
    void SetUp() override {
        EditorFixture::SetUp();
        triggerPage->resize(460, 260);
        triggerPage->show();
    }
    CConfigTriggerSetting& page() { return *triggerPage; }
    // Types the text, then moves focus to the source combo so the edit's focus-out check runs;
    // processEvents lets that check and any message it raises finish before the caller looks.
    void LeaveEdit(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        page().sourceCombo()->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(TriggerPage, ShowsTheConfigurationAndWritesSourceAndWindowAtOnce) {
    // Source 0, window on, N 7 and T 2500 are seeded so the page's fields can be matched against
    // them.
    OpenConfiguration({{kItemTriggerSource, 0},
                       {kItemTriggerWindow, 1},
                       {kItemGoodReadingsTry, 7},
                       {kItemWithinTime, 2500}});
    SaveScreenshot(page(), "trigger_page");
    EXPECT_EQ(page().sourceCombo()->currentIndex(), 0);
    EXPECT_TRUE(page().windowBox()->isChecked());
    EXPECT_TRUE(page().windowBox()->isEnabled());
    EXPECT_EQ(page().nEdit()->text(), "7");
    EXPECT_EQ(page().tEdit()->text(), "2500");
    EXPECT_TRUE(page().tEdit()->isEnabled());
    // The free-running source clears the window, and both reach the sensor at once.
    page().sourceCombo()->setCurrentIndex(3);
    EXPECT_FALSE(page().windowBox()->isChecked());
    EXPECT_FALSE(page().windowBox()->isEnabled());
    EXPECT_FALSE(page().nEdit()->isEnabled());
    EXPECT_EQ(Item(kItemTriggerSource), 3);
    EXPECT_EQ(Item(kItemTriggerWindow), 0);
    // Back to the input: the box may be used again; ticking it is written.
    page().sourceCombo()->setCurrentIndex(1);
    ASSERT_TRUE(page().windowBox()->isEnabled());
    // A mouse click at x 8, mid-height, goes the way a user's click goes rather than calling
    // setChecked.
    QTest::mouseClick(page().windowBox(), Qt::LeftButton, {}, QPoint(8, page().windowBox()->height() / 2));
    EXPECT_TRUE(page().nEdit()->isEnabled());
    EXPECT_EQ(Item(kItemTriggerSource), 1);
    EXPECT_EQ(Item(kItemTriggerWindow), 1);
    // No message texts may have been raised along the way.
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
}

// A change made while a command is still out is written after it, not dropped.
TEST_F(TriggerPage, AChangeWhileBusyIsWrittenOnceTheSensorIsFree) {
    OpenConfiguration({{kItemTriggerSource, 0}, {kItemTriggerWindow, 0}});
    // With m_bBusy set and a statistics command out, the combo change has to wait; the checks
    // after it show the statistics sent once, then the source written, and the outstanding count
    // back at zero.
    state().m_bBusy = 1;
    window->PostSensorCommand(CMD_GET_STATISTICS);
    page().sourceCombo()->setCurrentIndex(2);
    EXPECT_EQ(Count(CMD_GET_STATISTICS), 1) << "written after the command that was out";
    EXPECT_EQ(Item(kItemTriggerSource), 2);
    EXPECT_EQ(state().m_nOutstandingCommands, 0);
}

// The configuration is read back while a change waits for the command that
// is out (a lighting change's write, then its read): the sensor's older
// settings replace neither the change nor what the page shows, and the
// change is what the sensor gets.
TEST_F(TriggerPage, AWaitingChangeSurvivesAReadBackInItsWait) {
    OpenConfiguration();
    // Each case is one change on the page and the source, window, N and T that both the page and
    // the sensor must end with.
    struct Case {
        const char* what;
        std::function<void()> change;
        int source, window, n, t;
    };
    auto tickBox = [&] {
        QTest::mouseClick(page().windowBox(), Qt::LeftButton, {},
                          QPoint(8, page().windowBox()->height() / 2));
    };
    // Worked case: the last one types N 9 and T 700, then clicks the box the read-back ticked, so
    // it expects source 0, window 0, N 9, T 700.
    const Case cases[] = {
        {"source", [&] { page().sourceCombo()->setCurrentIndex(2); }, 2, 1, 5, 500},
        {"free running", [&] { page().sourceCombo()->setCurrentIndex(3); }, 3, 0, 5, 500},
        {"box off with N and T typed",
         [&] {
             page().nEdit()->setText("9");
             page().tEdit()->setText("700");
             tickBox();
         },
         0, 0, 9, 700},
    };
    for (const Case& c : cases) {
        // Every case starts from the same sensor settings (source 0, window on, N 5, T 500), so
        // the box is ticked before each change.
        ASSERT_NO_FATAL_FAILURE(ReadAgain([](XmlRpc::XmlRpcValue& config) {
            config[kItemTriggerSource] = 0;
            config[kItemTriggerWindow] = 1;
            config[kItemGoodReadingsTry] = 5;
            config[kItemWithinTime] = 500;
        }));
        ASSERT_TRUE(page().windowBox()->isChecked()) << c.what;
        const int reads = Count(CMD_GET_CONFIG_DATA);
        // The read is posted before the change so the change must wait behind it; the count check
        // after the change proves the read went out first.
        window->PostSensorCommand(CMD_GET_CONFIG_DATA);  // the sensor still has the old settings
        c.change();
        ASSERT_EQ(Count(CMD_GET_CONFIG_DATA), reads + 1) << c.what << ": read back before the write";
        // N's enabled state follows the window flag, so it is checked along with the four values.
        auto shows = [&](const char* when) {
            EXPECT_EQ(page().sourceCombo()->currentIndex(), c.source) << c.what << when;
            EXPECT_EQ(page().windowBox()->isChecked(), c.window == 1) << c.what << when;
            EXPECT_EQ(page().nEdit()->text(), QString::number(c.n)) << c.what << when;
            EXPECT_EQ(page().tEdit()->text(), QString::number(c.t)) << c.what << when;
            EXPECT_EQ(page().nEdit()->isEnabled(), c.window == 1) << c.what << when;
        };
        shows(" after the write");
        EXPECT_EQ(Item(kItemTriggerSource), c.source) << c.what;
        EXPECT_EQ(Item(kItemTriggerWindow), c.window) << c.what;
        EXPECT_EQ(Item(kItemGoodReadingsTry), c.n) << c.what;
        EXPECT_EQ(Item(kItemWithinTime), c.t) << c.what;
        // Read once more: the sensor holds the change, the page still shows it.
        ASSERT_NO_FATAL_FAILURE(ReadAgain());
        shows(" read again");
    }
    SaveScreenshot(page(), "trigger_page_kept_change");
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
}

TEST_F(TriggerPage, FieldsOutOfRangeAreResetWithTheirMessage) {
    OpenConfiguration({{kItemTriggerSource, 0},
                       {kItemTriggerWindow, 1},
                       {kItemGoodReadingsTry, 5},
                       {kItemWithinTime, 500}});
    // Each case holds the field, the text typed, the text the check puts back, and the id of the
    // message text expected.
    struct Case {
        QLineEdit* edit;
        QString typed;
        QString after;
        int message;
    };
    // Trace: T 99 resets to 100 with text 9853; N 101 and an empty N both reset to 1 with 9852; T
    // 10001 also resets to 100, the lower limit, not to 10000.
    const Case cases[] = {{page().tEdit(), "99", "100", 9853},
                          {page().nEdit(), "101", "1", 9852},
                          {page().nEdit(), "", "1", 9852},
                          {page().tEdit(), "10001", "100", 9853}};
    for (const Case& c : cases) {
        // Cleared for each case so exactly one message is counted, and rangeError must be set
        // after each refused value.
        prompt.clear();
        LeaveEdit(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.after) << c.typed.toStdString();
        ASSERT_EQ(prompt.messages().size(), 1u) << c.typed.toStdString();
        EXPECT_EQ(prompt.messages()[0].text, window->text(c.message));
        EXPECT_TRUE(page().rangeError());
    }
    prompt.clear();
    // T 10000 is accepted, with no message and rangeError cleared.
    LeaveEdit(page().tEdit(), "10000");
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_FALSE(page().rangeError());
}

TEST_F(TriggerPage, SoftwareTriggerFromVersion8020AndTheBoxExplainsWhyItIsOff) {
    struct Case {
        const char16_t* version;
        int sources;
    };
    // The version string sets the source count: 8019 gives 4, 8020 gives 5 with text 8613 as the
    // fifth, and 3100 gives 4.
    for (const Case& c : {Case{u"8019", 4}, Case{u"8020", 5}, Case{u"3100", 4}}) {
        state().m_strSoftwareVersion = c.version;
        // Refilled by hand after each version change, since nothing else here refills the combo.
        page().FillTriggerSourceCombo();
        EXPECT_EQ(page().sourceCombo()->count(), c.sources);
        if (c.sources == 5) {
            EXPECT_EQ(page().sourceCombo()->itemText(4), window->text(8613));
        }
    }
    OpenConfiguration({{kItemTriggerSource, 0}, {kItemTriggerWindow, 1}});
    // The tree's m_bTriggerWindowAllowed drives the box: false disables and unchecks it and sets
    // tooltip text 5998 although the configuration holds window 1; true enables it with no
    // tooltip. FillFromConfig is called after each flag change so the page reads it again.
    auto* manager = dynamic_cast<CConfigManager*>(window->panels().configManager.get());
    ASSERT_TRUE(manager && manager->tree());
    manager->tree()->m_bTriggerWindowAllowed = false;
    page().FillFromConfig();
    EXPECT_FALSE(page().windowBox()->isEnabled());
    EXPECT_FALSE(page().windowBox()->isChecked());
    EXPECT_EQ(page().windowBox()->toolTip(), window->text(5998));
    manager->tree()->m_bTriggerWindowAllowed = true;
    page().FillFromConfig();
    EXPECT_TRUE(page().windowBox()->isEnabled());
    EXPECT_TRUE(page().windowBox()->toolTip().isEmpty());
}

TEST_F(TriggerPage, TestTriggerRunsTheSensorsTriggerTestAndEndsIt) {
    OpenConfiguration({{kItemTriggerSource, 0}, {kItemTriggerWindow, 0}});
    // The click sets m_nSensorState to 6 and locks the source combo before the sensor answers;
    // WaitHandled then shows the start reached the simulator, whose own state is also 6.
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    EXPECT_TRUE(page().testButton()->isChecked());
    EXPECT_FALSE(page().sourceCombo()->isEnabled());
    EXPECT_EQ(state().m_nSensorState, 6);
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON));
    EXPECT_EQ(sensor.model.state(), 6);
    EXPECT_TRUE(LogText().contains(window->text(8609)));
    // Waits up to 5000 ms for the simulator to take a reading; the test results are then fetched
    // and text 8610 is logged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.readings.takeReading(); }, 5000));
    ASSERT_TRUE(WaitHandled(CMD_GET_TEST_TRIGGER_RESULTS));
    EXPECT_TRUE(LogText().contains(window->text(8610))) << LogText().toStdString();
    // The second click stops the test; Idle waits for the command queue to empty before the
    // simulator's state is checked.
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    EXPECT_FALSE(page().testButton()->isChecked());
    EXPECT_TRUE(page().sourceCombo()->isEnabled());
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 4);  // the test left: configuration again
}

// Test trigger clicked while the configuration is still being read: the test
// starts after the read, which leaves the fields locked while it runs.
TEST_F(TriggerPage, ATestClickedDuringAReadStartsAfterItWithTheFieldsLocked) {
    OpenConfiguration({{kItemTriggerSource, 0},
                       {kItemTriggerWindow, 1},
                       {kItemGoodReadingsTry, 5},
                       {kItemWithinTime, 500}});
    // The read is posted first so the test click queues behind it; the count check proves the read
    // ran, and the checks after it show its fill of the page left the fields locked.
    const int reads = Count(CMD_GET_CONFIG_DATA);
    window->PostSensorCommand(CMD_GET_CONFIG_DATA);
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON));
    ASSERT_EQ(Count(CMD_GET_CONFIG_DATA), reads + 1);
    EXPECT_TRUE(page().testButton()->isChecked());
    EXPECT_EQ(sensor.model.state(), 6);
    // All five fields, the T spinner included, are locked while the test runs and unlocked after
    // the stop.
    for (QWidget* w : std::initializer_list<QWidget*>{page().sourceCombo(), page().windowBox(),
                                                      page().nEdit(), page().tEdit(), page().tSpin()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    SaveScreenshot(page(), "trigger_page_test_running");
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 4);  // the test left: configuration again
    for (QWidget* w : std::initializer_list<QWidget*>{page().sourceCombo(), page().windowBox(),
                                                      page().nEdit(), page().tEdit(), page().tSpin()})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join("|").toStdString();
}

// A refused check leaves the button up and sends nothing, so the next click starts again.
TEST_F(TriggerPage, AFailedCheckLeavesTheButtonUpAndSendsNothing) {
    OpenConfiguration({{kItemTriggerSource, 0},
                       {kItemTriggerWindow, 1},
                       {kItemGoodReadingsTry, 5},
                       {kItemWithinTime, 500}});
    // N 0 fails the check, so the click leaves the button up, focus in N, no trigger command and
    // no state 6; processEvents gives any queued command the chance to go out before the counts.
    page().nEdit()->setText("0");
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    EXPECT_FALSE(page().testButton()->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), page().nEdit());
    QApplication::processEvents();
    EXPECT_EQ(Count(CMD_TEST_TRIGGER_ON), 0);
    EXPECT_EQ(Count(CMD_TEST_TRIGGER_OFF), 0);
    EXPECT_NE(state().m_nSensorState, 6);
    EXPECT_TRUE(page().sourceCombo()->isEnabled());
    // Corrected, the next click starts the test (not a stop of one never begun).
    page().nEdit()->setText("5");
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    EXPECT_TRUE(page().testButton()->isChecked());
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON));
    EXPECT_EQ(Count(CMD_TEST_TRIGGER_OFF), 0);
    EXPECT_EQ(sensor.model.state(), 6);
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 4);  // the test left: configuration again
}

// The sensor refuses the test: the page is put back as before the click,
// shows the error once, and the next click tries again.
TEST_F(TriggerPage, ATestTheSensorRefusesPutsThePageBack) {
    OpenConfiguration({{kItemTriggerSource, 0},
                       {kItemTriggerWindow, 1},
                       {kItemGoodReadingsTry, 5},
                       {kItemWithinTime, 500}});
    // Kept so the state after the refusal can be compared with the one before the click.
    const int before = state().m_nSensorState;
    // A warning-range status: an error-range one would also end the connection.
    sensor.model.script().push("xmlSetState", vt::sim::ScriptedReply::status(-4010));
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    // The page sets state 6 before the reply; the refusal then puts the earlier state back, clears
    // m_bTestRunning, raises the button and re-enables the fields.
    EXPECT_EQ(state().m_nSensorState, 6);
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(page().testButton()->isChecked());
    EXPECT_EQ(state().m_nSensorState, before);
    EXPECT_FALSE(state().m_bTestRunning);
    for (QWidget* w : std::initializer_list<QWidget*>{page().sourceCombo(), page().windowBox(),
                                                      page().nEdit(), page().tEdit(), page().tSpin()})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(prompt.messages().size(), 1u);
    EXPECT_NE(sensor.model.state(), 6);
    QTest::mouseClick(page().testButton(), Qt::LeftButton);
    // The retry is the second start handled; the message count stays at one, so the scripted
    // refusal answered only the first start.
    ASSERT_TRUE(WaitHandled(CMD_TEST_TRIGGER_ON, 2));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(prompt.messages().size(), 1u) << Texts().join("|").toStdString();
    EXPECT_TRUE(page().testButton()->isChecked());
    EXPECT_EQ(sensor.model.state(), 6);
}

}  // namespace
}  // namespace vt::test

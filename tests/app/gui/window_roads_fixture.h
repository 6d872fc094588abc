// The program's whole main window (its composition root's pages and panels,
// the real lock library, the command engine) against a simulated sensor,
// driven through the window's own buttons and menu.
#pragma once
// The simulator first: its members named "slots" must not meet Qt's keyword macro.
#include "simulated_sensor.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <vector>

#include "commands/sensor_notify.h"
#include "core/sensor_command.h"
#include "dialog_widgets.h"
#include "gui_test_support.h"
#include "program/composition_root.h"
#include "program/state_result_source.h"
#include "program/woi_writer.h"
#include "services/recording_prompt.h"
#include "window/dialog_control.h"
#include "window/image_mouse.h"
#include "window/lock_library.h"
#include "window/main_commands.h"
#include "window/main_window.h"

namespace vt::test {

struct WindowRoadsFixture : ::testing::Test {
    void SetUp() override {
        qputenv("VT_ALLOW_LOOPBACK_SENSOR", "1");
        qputenv("VT_NO_SPLASH", "1");
        ASSERT_TRUE(sensor.Start()) << sensor.error();
        ASSERT_NO_FATAL_FAILURE(StartWindow());
    }
    // The program's window as it starts (again, after a test ended the last one).
    void StartWindow() {
        notify.reset();
        window.reset();
        window = std::make_unique<CVarnisDatamatrixDlg>(prompt, MakePanels(prompt));
        window->setLockLibrary(MakeKeltrovLibrary());
        PlugReadingTables(*window);
        ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        window->imageMouse().setConfigWriter([this] { return WriteDraggedWoi(*window); });
        notify = std::make_unique<CSensorNotify>(*window);
        QObject::connect(notify.get(), &CSensorNotify::notified,
                         [this](int id, int) { handled.push_back(id); });
        window->show();
        prompt.clear();
    }
    void TearDown() override {
        notify.reset();
        window.reset();
        qunsetenv("VT_ALLOW_LOOPBACK_SENSOR");
    }

    MainDialogState& state() { return window->state(); }
    int Count(int id) const { return static_cast<int>(std::count(handled.begin(), handled.end(), id)); }
    bool WaitHandled(int id, int times = 1) {
        return QTest::qWaitFor([&] { return Count(id) >= times; }, 30000);
    }
    bool Idle() {
        return QTest::qWaitFor([&] { return state().m_nOutstandingCommands == 0 && !state().m_bBusy; },
                               10000);
    }
    // The sensor's own rate stopped, and every reading it took handled. Idle
    // alone is not enough: a reading the sensor has reported may not have
    // reached the window yet. A poll begun after the stop reports what is
    // left, and the next begins only once the window has fetched that (a
    // short hold, so a poll that finds nothing answers soon).
    ::testing::AssertionResult StopReadings() {
        sensor.readings.setRate(std::chrono::milliseconds(0));
        sensor.readings.setPollHold(std::chrono::milliseconds(100));
        const int polls = sensor.readings.counts().polls;
        if (!QTest::qWaitFor([&] { return sensor.readings.counts().polls >= polls + 2; }, 30000))
            return ::testing::AssertionFailure() << "the window stopped asking for readings";
        if (!Idle()) return ::testing::AssertionFailure() << "the window stayed busy";
        return ::testing::AssertionSuccess();
    }
    QLineEdit* Field(int id) { return window->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id)); }

    // The simulator's address typed into the connection panel, then its connect button.
    void ConnectByTyping() {
        const QStringList octets = QString::fromStdString(sensor.server.address()).split('.');
        for (int i = 0; i < 4; ++i) Field(1009 + i)->setText(octets[i]);
        Field(1013)->setText(QString::number(sensor.server.port()));
        window->action(DialogIds::kConnect)->trigger();
    }
    // A configuration active on the sensor, so the monitor reads with it.
    void ActivateAConfiguration() {
        const vt::sim::SlotRef slot{0, "{Monitor}", -1};
        ASSERT_EQ(sensor.model.createConfig(slot), vt::sim::kSimOk);
        ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_EQ(sensor.model.activateConfig(slot), vt::sim::kSimOk);
    }
    void ClickMode(int id) { QTest::mouseClick(window->modeStatic(id), Qt::LeftButton); }
    // Connected in monitor operation, reading with an active configuration.
    void ConnectInMonitor() {
        ActivateAConfiguration();
        sensor.model.setState(2);
        ConnectByTyping();
        ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(state().m_bMonitorView);
    }

    // Connected as the operator connects, to the configuration overview.
    void ConnectToOverview() {
        ConnectByTyping();
        const int lists = Count(CMD_GET_CONFIG_LIST);
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST, lists + 1))
            << prompt.messages().value(0).text.toStdString();
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(state().m_bConnected);
    }
    // The sensor reads nothing back on `method`: it takes the call and never answers.
    void Silence(const char* method) {
        vt::sim::MethodFaults silent;
        silent.silence = true;
        sensor.server.setFaults(method, silent);
    }
    bool WaitForCall(const char* method, std::size_t calls = 1) {
        return QTest::qWaitFor([&] { return sensor.server.countCalls(method) >= calls; }, 20000);
    }

    // The loss told once, its message holding `code`, and the window reset:
    // disconnected, no view, the connect on, no wait cursor.
    void ExpectLossShown(const char* code, int waitMs = 15000) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, waitMs)) << "nothing said";
        ASSERT_TRUE(Idle());
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_TRUE(prompt.messages()[0].text.contains(code)) << prompt.messages()[0].text.toStdString();
        EXPECT_FALSE(state().m_bConnected);
        EXPECT_FALSE(state().m_bMonitorView);
        EXPECT_TRUE(window->action(DialogIds::kConnect)->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ExpectTableState();
    }
    // The next connect (the sensor in the monitor) monitors and reads again, nothing said.
    void ExpectTheNextConnectReads() {
        prompt.clear();
        const int monitors = Count(CMD_MONITOR_ON);
        const int resumed = Count(CMD_RESUME_POLLING);
        ConnectByTyping();
        ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON, monitors + 1))
            << prompt.messages().value(0).text.toStdString();
        ASSERT_TRUE(sensor.readings.takeReading());
        ASSERT_TRUE(WaitHandled(CMD_RESUME_POLLING, resumed + 1));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(state().m_nReadCount, 1);
        EXPECT_TRUE(prompt.messages().isEmpty());
    }

    // A click on the menu bar's first title: the menu that opens (null: none).
    QMenu* OpenFileMenu() {
        QMenuBar* bar = window->menuBar();
        QAction* file = bar->actions().value(0);
        if (!file) return nullptr;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return open && open == file->menu() ? open : nullptr;
    }
    bool FileMenuOpens() {
        QMenu* open = OpenFileMenu();
        if (open) QTest::keyClick(open, Qt::Key_Escape);
        return open != nullptr;
    }
    // File, then the entry of `command`, clicked where they are.
    void ChooseFromFileMenu(int command) {
        QMenu* open = OpenFileMenu();
        ASSERT_NE(open, nullptr);
        QAction* entry = window->action(command);
        ASSERT_TRUE(open->actions().contains(entry));
        QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(entry).center());
    }

    // The widgets show what the rules say for the state the road left.
    void ExpectTableState() {
        const DialogControls expected = window->dialogControl().controls();
        EXPECT_EQ(expected, ComputeDialogControls(state(), window->dialogControl().requests()));
        const QString info = QStringLiteral("  %1  [Software %2]")
                                 .arg(QString::fromStdU16String(state().m_strSensorType),
                                      QString::fromStdU16String(state().m_strSoftwareVersion));
        ExpectWidgetsMatch(*window, expected, info);
    }

    LibCopy lib;
    SimulatedSensor sensor;
    RecordingPrompt prompt;  // answers Ok to every question
    std::unique_ptr<CVarnisDatamatrixDlg> window;
    std::unique_ptr<CSensorNotify> notify;
    std::vector<int> handled;
};

}  // namespace vt::test

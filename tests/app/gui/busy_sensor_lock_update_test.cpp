// The lock and update roads through the whole window against a sensor that
// takes one call at a time, across its connections, and may take long to
// answer: a login while the monitor's poll is held waits for it (the wait
// cursor meanwhile), goes once and logs in; an update whose flash write
// takes 20 s is waited for and its result shown, nothing else asked while
// "xmlSWU" is out.
#include "window_roads_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "core/dialog_state_rules.h"
#include "program/lock_update_features.h"
#include "quick_heartbeat.h"
#include "sim/update_image.h"
#include "typing.h"
#include "update/software_update.h"
#include "window/menu_table.h"

namespace {

using namespace std::chrono_literals;

struct BusySensorTest : vt::test::WindowRoadsFixture {
    // The calls that arrived after the first of `method`.
    std::vector<std::string> CallsAfter(const std::string& method) const {
        std::vector<std::string> after;
        bool seen = false;
        for (const auto& call : sensor.server.calls()) {
            if (seen) after.push_back(call.method);
            seen = seen || call.method == method;
        }
        return after;
    }
};

// Polls held 7.5 s: the password check comes just after a poll began and
// waits behind it, past the communication timeout (7 s) at which it used
// to go out again (the sensor ran both). It goes once, the wait cursor
// shows while it waits, and the login succeeds.
TEST_F(BusySensorTest, LoginInTheMonitorWaitsForAHeldPollAndGoesOnce) {
    const QString password = QStringLiteral("Kalt7");
    // The statistics reset in the monitor locked: the monitor offers the
    // login, and none is asked at the connect.
    sensor.lock.setLock(password.toStdString(), DialogIds::kLockMonitor);
    ASSERT_NO_FATAL_FAILURE(ConnectInMonitor());
    LockAndUpdateFeatures features(*window, *notify);
    ASSERT_TRUE(state().m_bSensorLocked);
    ASSERT_FALSE(state().m_bLoggedIn);
    ASSERT_TRUE(window->action(MenuIds::kLogin)->isEnabled());

    // The next poll to begin is held 7.5 s; the login comes just after it began.
    const int polls = sensor.readings.counts().polls;
    sensor.readings.setPollHold(7500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.readings.counts().polls > polls; }, 20000));

    bool cursorWhileWaiting = false;
    QTimer look;
    look.setInterval(200);
    // Runs only while the window waits for the check (its local loop).
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QApplication::overrideCursor() != nullptr && state().m_bBusy) cursorWhileWaiting = true;
    });
    prompt.setDialogHandler([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "CLogin");
        TypeInto(dialog, 1254, password);
        look.start();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        look.stop();
        return dialog.result();
    });
    const auto begin = std::chrono::steady_clock::now();
    window->action(MenuIds::kLogin)->trigger();
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_TRUE(state().m_bLoggedIn) << prompt.messages().value(0).text.toStdString();
    EXPECT_EQ(sensor.server.countCalls("xmlrpc_ValidateCodeBlockingPassword"), 1u);
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_TRUE(cursorWhileWaiting) << "no wait cursor while the check waited";
    EXPECT_LT(took, 25s) << "against a hang only";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(state().m_bMonitorView);
}

// A sensor that takes its time over each password check: a wrong password
// is checked twice (the framed form, then plain), and the sensor is busy
// all that while. Nothing is asked beside the checks, the refusal is shown,
// and the sensor is not reported lost (a heartbeat probe used to queue
// behind the checks, fail, and drop the window to "Not connected"). The
// heartbeat runs in quick rounds, so a second per check stands for the
// slow sensor's four: a probe beside a check would fail many times over.
TEST_F(BusySensorTest, AWrongPasswordOnASlowSensorIsRefusedAndNoLossIsTold) {
    vt::test::QuickHeartbeat quick;
    sensor.lock.setLock("Kalt7", DialogIds::kLockMonitor);
    ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
    ASSERT_TRUE(state().m_bSensorLocked);
    ASSERT_TRUE(window->action(MenuIds::kLogin)->isEnabled());
    LockAndUpdateFeatures features(*window, *notify);
    prompt.clear();
    constexpr const char* kCheck = "xmlrpc_ValidateCodeBlockingPassword";
    sensor.server.setFaults(kCheck, vt::sim::MethodFaults{.delay = 1s});

    bool stayedOpen = false;
    prompt.setDialogHandler([&](QDialog& dialog) {
        TypeInto(dialog, 1254, QStringLiteral("Warm8"));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        dialog.reject();
        return dialog.result();
    });
    window->action(MenuIds::kLogin)->trigger();
    EXPECT_TRUE(stayedOpen) << "the login closed on a wrong password";
    EXPECT_EQ(sensor.server.countCalls(kCheck), 2u);
    EXPECT_TRUE(sensor.server.arrivedWhileAnswering(kCheck).empty()) << "asked beside a check";
    // Two more rounds of the heartbeat, answered, once the checks are done.
    const std::size_t probes = sensor.server.countCalls("xmlHeartbeat");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return sensor.server.countCalls("xmlHeartbeat") >= probes + 2; }, 10000));
    const QList<RecordingPrompt::Request> said = prompt.messages();
    ASSERT_EQ(said.size(), 1) << said.value(1).text.toStdString();
    EXPECT_EQ(said[0].text, window->text(9961));
    EXPECT_TRUE(state().m_bConnected) << "the sensor was reported lost";
    EXPECT_FALSE(state().m_bLoggedIn);
    EXPECT_TRUE(Idle());
}

// The sensor writes its flash for 20 s after it took the image: the window
// waits, shows the sensor's result (0: updated), and nothing else reaches
// the sensor while "xmlSWU" is out ("xmlAfterSWU" went out 13 s into it,
// and the operator was told to repeat an update that had worked).
TEST_F(BusySensorTest, AnUpdateWhoseFlashTakesTwentySecondsShowsTheSensorsResult) {
    QTemporaryDir dir;
    const std::string image = vt::sim::updateImage(std::string(300000, 'S'));
    const QString file = WriteFile(dir, "sensor.swu", QByteArray(image.data(), qsizetype(image.size())));
    ASSERT_FALSE(file.isEmpty());
    LockAndUpdateFeatures features(*window, *notify);
    features.update->setOwnTimer(false);
    ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
    prompt.clear();
    prompt.setFileAnswer(file);
    sensor.server.setFaults("xmlSWU", vt::sim::MethodFaults{.delay = 20s});

    const int updates = Count(CMD_UPDATE_SOFTWARE);
    ChooseFromFileMenu(MenuIds::kUpdate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_UPDATE_SOFTWARE) > updates; }, 40000));
    ASSERT_TRUE(Idle());
    const QList<RecordingPrompt::Request> said = prompt.messages();
    ASSERT_EQ(said.size(), 2) << said.value(1).text.toStdString();  // the question, then the outcome
    EXPECT_EQ(said[1].text, window->text(6048));
    EXPECT_EQ(sensor.update.images().size(), 1u);
    EXPECT_EQ(sensor.server.countCalls("xmlSWU"), 1u);
    EXPECT_EQ(sensor.server.countCalls("xmlAfterSWU"), 0u);
    EXPECT_TRUE(sensor.server.arrivedWhileAnswering("xmlSWU").empty()) << "asked while the update ran";
    EXPECT_EQ(CallsAfter("xmlSWU"), std::vector<std::string>{});
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(state().m_bUpdatePending);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectTableState();
}

}  // namespace

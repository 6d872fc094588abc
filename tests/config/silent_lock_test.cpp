// A sensor that falls silent during a call of the lock library (Lock
// sensor, Unlock, the login's password check): the window answers while the
// call waits, nothing is asked beside it (the sensor takes one call at a
// time), the call's limit (shortened) ends it, the loss is told as a reply
// that never came, and OK on it resets the window at once. Exit during such
// a call (its limit long) ends the program's loop within a few seconds.
// A lock or login that did not complete is never shown as done. A lock
// call the sensor closed without an answer says so, not "in time"; an
// unlock while logged in tells its notice only after the sensor's yes.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "silent_roads.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "keltrov/keltrov.h"
#include "program/lock_update_features.h"
#include "typing.h"
#include "window/dialog_control.h"
#include "window/menu_table.h"

#undef slots

namespace {

using vt::test::Road;
using vt::test::SilentEditorTest;
using vt::test::SilentRoads;

const QString kPassword = QStringLiteral("Kalt7");
// The lock calls' limit where it tells the loss: the program's 27 s shortened.
constexpr double kShortLockLimitSeconds = 1.5;
// Far beyond the time to leave: an Exit that waited for the call would wait this long.
constexpr double kLongLockLimitSeconds = 30.0;

// The overview with the program's lock menus and the lock calls' limit.
void OverviewWithTheLockMenus(SilentEditorTest& t, double limitSeconds) {
    vt::test::ConfigurationOverview(t);
    t.features = std::make_unique<LockAndUpdateFeatures>(*t.window, *t.notify);
    SetCodeBlockingTimeLimit(limitSeconds);
}

void Unlocked(SilentEditorTest& t, double limitSeconds) {
    ASSERT_NO_FATAL_FAILURE(OverviewWithTheLockMenus(t, limitSeconds));
    ASSERT_FALSE(t.state().m_bSensorLocked);
    ASSERT_TRUE(t.window->action(MenuIds::kLockSensor)->isEnabled());
}

// The sensor locked before the connect (its service only, so no login is
// asked at the connect), nobody logged in.
void Locked(SilentEditorTest& t, double limitSeconds) {
    t.sensor.lock.setLock(kPassword.toStdString(), 1);
    ASSERT_NO_FATAL_FAILURE(OverviewWithTheLockMenus(t, limitSeconds));
    ASSERT_TRUE(t.state().m_bSensorLocked);
    ASSERT_FALSE(t.state().m_bLoggedIn);
    ASSERT_TRUE(t.window->action(MenuIds::kLockSensor)->isEnabled());
    ASSERT_TRUE(t.window->action(MenuIds::kLogin)->isEnabled());
}

int LogIn(QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "CLogin");
    TypeInto(dialog, 1254, kPassword);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    return dialog.result();
}

// File > Lock sensor..., the dialog filled in and confirmed.
void LockFromTheMenu(SilentEditorTest& t) {
    t.prompt.setDialogHandler([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "CLockSensorDlg");
        Tick(dialog, 1228);
        TypeInto(dialog, 1247, kPassword);
        TypeInto(dialog, 1248, kPassword);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        return dialog.result();
    });
    t.window->action(MenuIds::kLockSensor)->trigger();
}

// File > Unlock sensor: the login first (the sensor answers it), then the unlock.
void UnlockFromTheMenu(SilentEditorTest& t) {
    t.prompt.setDialogHandler(LogIn);
    t.window->action(MenuIds::kLockSensor)->trigger();
}

void LogInFromTheMenu(SilentEditorTest& t) {
    t.prompt.setDialogHandler(LogIn);
    t.window->action(MenuIds::kLogin)->trigger();
}

bool Shown(SilentEditorTest& t, const char* dialog) {
    auto* found = t.window->findChild<QDialog*>(QString::fromLatin1(dialog));
    return found && found->isVisible();
}

// What the window shows of the sensor's lock after an unlock that never
// ended: still locked while the session lasts (at Exit), nothing once the
// loss's reset has closed the session.
struct LockShown {
    bool locked;
    int items;
    int menuText;  // the Lock/Unlock menu item's text
};
constexpr LockShown kStillLocked{true, 1, 530};
constexpr LockShown kClearedByTheReset{false, 0, 420};

std::vector<Road> LockRoads(LockShown afterTheUnlock, double limitSeconds) {
    const auto unlocked = [limitSeconds](SilentEditorTest& t) { Unlocked(t, limitSeconds); };
    const auto locked = [limitSeconds](SilentEditorTest& t) { Locked(t, limitSeconds); };
    return {
        {"LockTheSensor", unlocked, "xmlrpc_ActivateCodeBlocking", LockFromTheMenu,
         [](SilentEditorTest& t) {
             EXPECT_FALSE(t.state().m_bSensorLocked);
             EXPECT_FALSE(Shown(t, "CLockSensorDlg"));
         }},
        {"UnlockTheSensor", locked, "xmlrpc_DeactivateCodeBlocking", UnlockFromTheMenu,
         [afterTheUnlock](SilentEditorTest& t) {
             EXPECT_EQ(t.state().m_bSensorLocked, afterTheUnlock.locked);
             EXPECT_EQ(t.state().m_nLockedItems, afterTheUnlock.items);
             EXPECT_EQ(t.window->action(MenuIds::kLockSensor)->text(),
                       t.window->text(afterTheUnlock.menuText));
         }},
        {"PasswordCheckOfTheLogin", locked, "xmlrpc_ValidateCodeBlockingPassword", LogInFromTheMenu,
         [](SilentEditorTest& t) {
             EXPECT_FALSE(t.state().m_bLoggedIn);
             EXPECT_EQ(t.window->action(MenuIds::kLogin)->text(), t.window->text(425));
             EXPECT_FALSE(Shown(t, "CLogin"));
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(LockRoads, SilentRoads,
                         ::testing::ValuesIn(LockRoads(kClearedByTheReset, kShortLockLimitSeconds)),
                         vt::test::RoadName);

// Exit while the window waits on a lock call the sensor never answers (its
// limit long, so only leaving ends the wait), in the program's
// own main loop: the loop ends after the wait's grace of a second, not at
// the call's limit, and the call's thread has ended with the road. (On a
// loaded machine leaving takes seconds more; the bound only tells it from
// the limit.)
struct ExitDuringALockCall : SilentEditorTest, ::testing::WithParamInterface<Road> {};

TEST_P(ExitDuringALockCall, EndsTheProgramsLoopLongBeforeTheCallsLimit) {
    const Road& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(road.prepare(*this));
    const vt::test::Leaving seen = vt::test::LeaveDuringTheCall(
        *this, road.silentFrom, [&] { road.act(*this); }, [this] { ChooseFromFileMenu(MenuIds::kExit); });
    ASSERT_TRUE(seen.waited) << "the window never waited on the lock call";
    EXPECT_TRUE(seen.roadEnded) << "the road's call outlived the program's loop";
    EXPECT_LT(seen.ms, 10000) << "the program waited for the lock call";  // a third of its limit
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6041));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(state().m_bBusy.held());
    road.expectNotDone(*this);
}

INSTANTIATE_TEST_SUITE_P(LockRoads, ExitDuringALockCall,
                         ::testing::ValuesIn(LockRoads(kStillLocked, kLongLockLimitSeconds)),
                         vt::test::RoadName);

// The box as the operator sees it, over the window.
void ShowTheBox(SilentEditorTest& t, const RecordingPrompt::Request& r, const std::string& name) {
    QMessageBox box(r.icon, r.caption, r.text, QMessageBox::Ok, t.window.get());
    box.show();
    SaveScreenshot(box, name.c_str());
}

// How the sensor ends a lock call without a reply, and the text of its box.
struct NoReply {
    const char* name;
    vt::sim::MethodFaults fault;
    int text;
};
void PrintTo(const NoReply& cause, std::ostream* out) {
    *out << cause.name;
}

// A lock call the sensor ends without a reply is told by its own cause, as
// any other call of the window is: a connection closed without an answer
// (as a sensor whose process ends closes it) or a silence until the call's
// limit (shortened). Only the silence used to be told, whatever happened.
// One box, the window reset behind it, the call sent once.
struct LockCallNoReply : SilentEditorTest, ::testing::WithParamInterface<std::tuple<Road, NoReply>> {};

TEST_P(LockCallNoReply, ItsBoxTellsWhatHappenedToTheCall) {
    const auto& [road, cause] = GetParam();
    ASSERT_NO_FATAL_FAILURE(road.prepare(*this));
    sensor.server.setFaults(road.silentFrom, cause.fault);
    prompt.setMessageHook([&](const RecordingPrompt::Request& r) {
        ShowTheBox(*this, r, std::string("lock_call_no_reply_box_") + cause.name);
    });
    road.act(*this);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 15000)) << "nothing said";
    ASSERT_TRUE(Idle());
    ASSERT_EQ(Messages().size(), 1) << Messages().join('|').toStdString();
    EXPECT_EQ(Messages()[0], window->text(cause.text));
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(sensor.server.countCalls(road.silentFrom), 1u) << "sent again";
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(state().m_bBusy.held());
    EXPECT_FALSE(window->dialogControl().lockSession());
    EXPECT_TRUE(window->action(DialogIds::kConnect)->isEnabled());
    road.expectNotDone(*this);
}

// Each lock call closed; one silent (the others' silence: SilentRoads, and
// the unlock's below).
std::vector<std::tuple<Road, NoReply>> LockCallsWithoutReply() {
    const NoReply closed{"Closed", {.closeWithoutReply = true}, 6089};
    const NoReply silent{"Silent", {.silence = true}, 6005};
    std::vector<std::tuple<Road, NoReply>> cases;
    for (const Road& road : LockRoads(kClearedByTheReset, kShortLockLimitSeconds)) {
        cases.emplace_back(road, closed);
        if (cases.size() == 1) cases.emplace_back(road, silent);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(LockRoads, LockCallNoReply, ::testing::ValuesIn(LockCallsWithoutReply()),
                         [](const ::testing::TestParamInfo<std::tuple<Road, NoReply>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Unlock while logged in: no login is asked, and "the lock of the sensor is
// removed now" comes only once the sensor said so (it came before the
// call went out, also when the sensor refused or never answered).
struct UnlockWhileLoggedIn : SilentEditorTest {
    static constexpr const char* kDeactivate = "xmlrpc_DeactivateCodeBlocking";
    void SetUp() override {
        SilentEditorTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Locked(*this, kShortLockLimitSeconds));
        LogInFromTheMenu(*this);
        ASSERT_TRUE(state().m_bLoggedIn);
        prompt.clear();
        prompt.setDialogHandler([this](QDialog& dialog) {
            ADD_FAILURE() << "a dialog opened: " << dialog.objectName().toStdString();
            dialog.close();
            return int(QDialog::Rejected);
        });
    }
    // Unlock, as the menu entry gives it.
    void Unlock() {
        ASSERT_EQ(window->action(MenuIds::kLockSensor)->text(), window->text(530));
        window->action(MenuIds::kLockSensor)->trigger();
        ASSERT_TRUE(Idle());
    }
    // Still connected, the sensor still locked and the operator logged in.
    void ExpectStillLocked() {
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_TRUE(state().m_bSensorLocked);
        EXPECT_EQ(state().m_nLockedItems, 1);
        EXPECT_TRUE(state().m_bLoggedIn);
        EXPECT_EQ(window->action(MenuIds::kLockSensor)->text(), window->text(530));
        EXPECT_EQ(sensor.lock.lockedItems(), 1);
    }
};

// The sensor takes a second over the deactivation, within the call's
// limit: the notice comes after its reply; then the window shows the
// sensor unlocked, and Lock sensor offers the lock dialog again.
TEST_F(UnlockWhileLoggedIn, TheNoticeComesAfterTheSensorsReply) {
    SetCodeBlockingTimeLimit(10.0);
    sensor.server.setFaults(kDeactivate, vt::sim::MethodFaults{.delay = std::chrono::seconds(1)});
    bool answeredFirst = false;
    prompt.setMessageHook([&](const RecordingPrompt::Request& r) {
        const auto calls = sensor.server.calls();
        answeredFirst = std::any_of(calls.begin(), calls.end(), [](const vt::sim::ReceivedCall& c) {
            return c.method == kDeactivate && c.ended != std::chrono::steady_clock::time_point::max();
        });
        ShowTheBox(*this, r, "unlock_notice_box");
    });
    ASSERT_NO_FATAL_FAILURE(Unlock());
    ASSERT_EQ(Messages(), QStringList{window->text(9967)});
    EXPECT_TRUE(answeredFirst) << "told before the sensor answered";
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Information);
    EXPECT_EQ(sensor.server.countCalls(kDeactivate), 1u);
    EXPECT_EQ(sensor.lock.lockedItems(), 0);
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_FALSE(state().m_bSensorLocked);
    EXPECT_FALSE(state().m_bLoggedIn);
    EXPECT_EQ(window->action(MenuIds::kLockSensor)->text(), window->text(420));
    EXPECT_EQ(window->action(MenuIds::kLogin)->text(), window->text(425));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectTableState();
    SaveScreenshot(*window, "unlocked_while_logged_in");

    bool lockDialog = false;
    prompt.setDialogHandler([&](QDialog& dialog) {
        lockDialog = dialog.objectName() == "CLockSensorDlg";
        dialog.close();
        return int(QDialog::Rejected);
    });
    window->action(MenuIds::kLockSensor)->trigger();
    EXPECT_TRUE(lockDialog) << "Lock sensor did not offer the lock";
}

// The sensor refuses the deactivation: its box alone, and the window still
// shows the lock (the notice used to come first, then the refusal).
TEST_F(UnlockWhileLoggedIn, ARefusalShowsItsBoxAndNoNotice) {
    sensor.server.setMethod(kDeactivate, [](const XmlRpc::XmlRpcValue&) {
        XmlRpc::XmlRpcValue refused;
        refused[0] = -5;
        return refused;
    });
    ASSERT_NO_FATAL_FAILURE(Unlock());
    EXPECT_EQ(Messages(), QStringList{window->text(9973)});
    EXPECT_EQ(sensor.server.countCalls(kDeactivate), 1u);
    ExpectStillLocked();
    ExpectTableState();
}

// The sensor never answers (the limit shortened): the box of a reply that
// never came and the reset, no notice.
TEST_F(UnlockWhileLoggedIn, NoReplyShowsItsBoxAndResetsTheWindow) {
    Silence(kDeactivate);
    ASSERT_NO_FATAL_FAILURE(Unlock());
    EXPECT_EQ(Messages(), QStringList{window->text(6005)});
    EXPECT_EQ(sensor.server.countCalls(kDeactivate), 1u);
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(window->dialogControl().lockSession());
    EXPECT_FALSE(state().m_bSensorLocked);
    EXPECT_EQ(window->action(MenuIds::kLockSensor)->text(), window->text(420));
    EXPECT_TRUE(window->action(DialogIds::kConnect)->isEnabled());
    ExpectTableState();
}

}  // namespace

// The lock, login and software update through the main window against the
// simulated sensor: the dialogs driven as a user would, the libraries real.
// The simulator first: its members named "slots" must not meet Qt's keyword macro.
#include "simulated_sensor.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "commands/sensor_notify.h"
#include "core/sensor_command.h"
#include "gui_test_support.h"
#include "lock/lock_sensor_dlg.h"
#include "lock/login_dlg.h"
#include "lock/password_lock.h"
#include "program/lock_update_features.h"
#include "real_click.h"
#include "services/recording_prompt.h"
#include "sim/update_image.h"
#include "text/text_codecs.h"
#include "typing.h"
#include "update/sensor_update_msg.h"
#include "update/software_update.h"
#include "window/lock_library.h"
#include "window/main_window.h"
#include "window/menu_table.h"

namespace {

// Each test starts with the simulated sensor running and with a main window initialised with no
// splash and with the lock library set. The window's connect address and port point at the
// simulator's server, and every command id the notifier reports is collected in handled.
struct LockUpdateFlow : ::testing::Test {
    void SetUp() override {
        // The sensor is started first because its server's address and port are copied into the
        // window state at the end of SetUp; a failed start stops the test and prints the
        // simulator's error.
        ASSERT_TRUE(sensor.Start()) << sensor.error();
        english = EnglishTable();
        window = std::make_unique<CVarnisDatamatrixDlg>(prompt, MainPanels{});
        window->setSplashEnabled(false);
        window->setLockLibrary(MakeKeltrovLibrary());
        // The notifier and the features are built on the window only after OnInitDialog answers
        // Run; an End result aborts SetUp.
        ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        notify = std::make_unique<CSensorNotify>(*window);
        features = std::make_unique<LockAndUpdateFeatures>(*window, *notify);
        features->update->setOwnTimer(false);
        // Only the first argument of each notification, the command id, is kept. WaitHandled
        // searches these ids and Post clears them.
        QObject::connect(notify.get(), &CSensorNotify::notified,
                         [this](int id, int) { handled.push_back(id); });
        Utf8ToUtf16String(state().m_strConnectAddress, sensor.server.address());
        state().m_nConnectPort = sensor.server.port();
        // Clearing the prompt drops anything recorded during start-up, so each test's MessageTexts
        // sees only its own messages.
        prompt.clear();
    }
    // The objects are released in the reverse order of their creation: the features were built
    // from the window and the notifier, and the notifier from the window.
    void TearDown() override {
        features.reset();
        notify.reset();
        window.reset();
    }
    MainDialogState& state() { return window->state(); }
    // An id missing from the English table gives an empty QString, which is why the transfer test
    // first asserts that T(6050) is not empty.
    QString T(int id) {
        return QString::fromUtf8(english.get(id).value_or("").data(),
                                 qsizetype(english.get(id).value_or("").size()));
    }
    // Polls for up to 20 seconds until the id has been reported at least once; a timeout returns
    // false, and the tests turn that into an ASSERT failure.
    bool WaitHandled(int id) {
        return QTest::qWaitFor([&] { return std::count(handled.begin(), handled.end(), id) > 0; }, 20000);
    }
    // Clearing handled keeps a notification from an earlier command from satisfying the next
    // WaitHandled. Setting m_bBusy makes Idle wait until this command has run instead of returning
    // at once.
    void Post(int id) {
        handled.clear();
        state().m_bBusy = 1;
        window->PostSensorCommand(id);
    }
    bool Idle() {
        return QTest::qWaitFor([&] { return state().m_nOutstandingCommands == 0 && !state().m_bBusy; },
                               20000);
    }
    QStringList MessageTexts() {
        QStringList out;
        for (const auto& m : prompt.messages()) out << m.text;
        return out;
    }
    // Controls are found by the object name "id" plus the control id, so 1200 finds "id1200".
    static void Click(QDialog& dialog, int id) {
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id)), Qt::LeftButton);
    }

    LibCopy lib;
    vt::StringTable english;
    vt::test::SimulatedSensor sensor;
    RecordingPrompt prompt;
    std::unique_ptr<CVarnisDatamatrixDlg> window;
    std::unique_ptr<CSensorNotify> notify;
    std::unique_ptr<LockAndUpdateFeatures> features;
    std::vector<int> handled;
};

TEST_F(LockUpdateFlow, LockReconnectLoginAndUnlockAgainstTheSensor) {
    // The ü and € check that non-ASCII text reaches the sensor as UTF-8, since it is compared
    // through toStdString.
    const QString password = "Kü€hlraum7";
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
    ASSERT_TRUE(Idle());

    // Lock with the administration and the statistics reset protected.
    prompt.setDialogHandler([&](QDialog& dialog) {
        TypeInto(dialog, 1247, password);
        TypeInto(dialog, 1248, password);
        Tick(dialog, 1228);
        Tick(dialog, 1230);
        Click(dialog, 1200);
        return dialog.result();
    });
    features->lock->OnLockSensor();
    EXPECT_TRUE(state().m_bSensorLocked);
    // The two boxes ticked here lock 6 items on the simulator; the next test ticks only 1228 and
    // gets 2.
    EXPECT_EQ(sensor.lock.lockedItems(), 6);
    EXPECT_EQ(sensor.lock.password(), password.toStdString());
    // A lock that succeeds records no message, while the unlock below records 9967.
    EXPECT_TRUE(prompt.messages().isEmpty()) << MessageTexts().join('\n').toStdString();

    Post(CMD_DISCONNECT);
    ASSERT_TRUE(WaitHandled(CMD_DISCONNECT));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(state().m_bConnected);

    // Connect again: the login comes before the configuration road; a wrong
    // password is refused and the dialog stays, the right one goes on.
    int logins = 0;
    prompt.clear();
    prompt.setDialogHandler([&](QDialog& dialog) {
        ++logins;
        EXPECT_EQ(dialog.objectName(), "CLogin");
        // This password differs from the lock's in its last digit only. After the click the same
        // dialog must still be open and the sensor still locked.
        TypeInto(dialog, 1254, "Kü€hlraum8");
        Click(dialog, 1200);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(sensor.lock.lockedItems(), 6);
        TypeInto(dialog, 1254, password);
        Click(dialog, 1200);
        return dialog.result();
    });
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
    ASSERT_TRUE(Idle());
    // A single login dialog: the refusal keeps that dialog open rather than bringing a new one.
    EXPECT_EQ(logins, 1);
    // The only message recorded is the refusal of the wrong password; the accepted login adds
    // none.
    EXPECT_EQ(MessageTexts(), QStringList{T(9961)});
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_TRUE(state().m_bLoggedIn);
    EXPECT_EQ(state().m_nLockedItems, 6);

    // Unlock: logged in, so the notice and the lock goes.
    prompt.clear();
    // The login handler is still installed and would fail on any dialog but CLogin, so this call,
    // made while logged in, must unlock without showing the lock dialog.
    features->lock->OnLockSensor();
    EXPECT_EQ(MessageTexts(), QStringList{T(9967)});
    EXPECT_EQ(sensor.lock.lockedItems(), 0);
    EXPECT_FALSE(state().m_bSensorLocked);
}

// What was refused is selected when its message closes, so the operator's
// next typing replaces it (it was added to it): the lock dialog's too short
// password from the menu, then the login's wrong one at the next connect.
TEST_F(LockUpdateFlow, TypingAfterARefusalReplacesWhatWasRefused) {
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
    ASSERT_TRUE(Idle());
    // After the message: the field has the focus, its whole text selected.
    auto expectSelected = [](QDialog& dialog, int id, const QString& refused) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text().toStdString(), refused.toStdString());
        EXPECT_EQ(edit->selectedText().toStdString(), refused.toStdString());
    };
    // A real click on the field gives it the focus the way a user would, before the keys are
    // pressed.
    auto typeIntoClicked = [](QDialog& dialog, int id, const QString& keys) {
        ClickAt(*dialog.findChild<QLineEdit*>(QStringLiteral("id%1").arg(id)));
        PressKeys(keys);
    };

    prompt.setDialogHandler([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "CLockSensorDlg");
        // The dialog is activated and waited for because the key presses go to the focus widget of
        // the active window.
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Tick(dialog, 1228);
        // Both fields get "abc", so the refusal can only be for the password's length and not for
        // a mismatch.
        typeIntoClicked(dialog, 1247, "abc");
        PressKey(Qt::Key_Tab);
        PressKeys("abc");
        PressKey(Qt::Key_Return);  // too short
        expectSelected(dialog, 1247, "abc");
        // After the refusal the dialog is back on the password frame, where the refused field is
        // selected.
        EXPECT_EQ(static_cast<CLockSensorDlg&>(dialog).frame(), LockInputFrame::Password);
        SaveScreenshot(dialog, "lock_sensor_dlg_retyping");
        // Because "abc" is selected, these keys replace it; without the selection the field would
        // hold "abcKalt7".
        PressKeys("Kalt7");
        PressKey(Qt::Key_Tab);  // the confirmation, its text selected by the Tab
        PressKeys("Kalt7");
        PressKey(Qt::Key_Return);
        return dialog.result();
    });
    ASSERT_TRUE(window->action(MenuIds::kLockSensor)->isEnabled());
    window->action(MenuIds::kLockSensor)->trigger();
    // The single message is the too-short refusal; the lock itself adds none.
    EXPECT_EQ(MessageTexts().join('|').toStdString(), T(9963).toStdString());
    EXPECT_EQ(sensor.lock.password(), "Kalt7");
    EXPECT_EQ(sensor.lock.lockedItems(), 2);
    EXPECT_TRUE(state().m_bSensorLocked);

    Post(CMD_DISCONNECT);
    ASSERT_TRUE(WaitHandled(CMD_DISCONNECT));
    ASSERT_TRUE(Idle());
    prompt.clear();
    prompt.setDialogHandler([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "CLogin");
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        typeIntoClicked(dialog, 1254, "Kalt8");
        PressKey(Qt::Key_Return);  // "The password is wrong."
        expectSelected(dialog, 1254, "Kalt8");
        EXPECT_TRUE(static_cast<CLogin&>(dialog).passwordFrame()) << "the frame stays with the message";
        SaveScreenshot(dialog, "login_dlg_retyping");
        PressKeys("Kalt7");
        PressKey(Qt::Key_Return);
        return dialog.result();
    });
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(MessageTexts().join('|').toStdString(), T(9961).toStdString());
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_TRUE(state().m_bLoggedIn);
    // Once logged in, the login menu entry carries text 540.
    EXPECT_EQ(window->action(MenuIds::kLogin)->text().toStdString(), T(540).toStdString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor left";
}

TEST_F(LockUpdateFlow, CancelledLoginAtConnectLeavesTheWindowDisconnected) {
    // The simulator is locked directly before the connect, so the login comes up without a lock
    // made through the window.
    sensor.lock.setLock("abcde", 2);
    prompt.setDialogHandler([](QDialog& dialog) {
        // Any other dialog is kept open with keptOpenResult; only the login is rejected.
        if (dialog.objectName() != "CLogin") return int(RecordingPrompt::keptOpenResult);
        dialog.reject();
        return int(QDialog::Rejected);
    });
    Post(CMD_CONNECT);
    // The test waits for CMD_CONNECT itself, because with the login cancelled the configuration
    // list is never read.
    ASSERT_TRUE(WaitHandled(CMD_CONNECT));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_EQ(std::count(handled.begin(), handled.end(), CMD_GET_CONFIG_LIST), 0);
    EXPECT_EQ(sensor.lock.lockedItems(), 2);
}

TEST_F(LockUpdateFlow, UpdateSendsTheChosenFileWhole) {
    QTemporaryDir dir;
    std::string software(300000, '\0');
    // Each byte is (i * 131 + 7) & 0xFF, so byte 0 is 7 and byte 1 is 138. A lost or reordered
    // piece of the transfer would change what the sensor receives.
    for (std::size_t i = 0; i < software.size(); ++i) software[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    const QByteArray image = QByteArray::fromStdString(vt::sim::updateImage(software));
    const QString file = WriteFile(dir, "sensor.swu", image);
    ASSERT_FALSE(file.isEmpty());
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
    ASSERT_TRUE(Idle());

    // A name that does not exist: 6052, then the file dialog again.
    prompt.clear();
    // The first file dialog gets a missing file. When message 6052 appears, the hook switches the
    // answer to the real file, which the next file dialog then receives.
    prompt.setFileAnswer(dir.filePath("missing.swu"));
    prompt.setMessageHook([&](const RecordingPrompt::Request& r) {
        if (r.text == T(6052)) prompt.setFileAnswer(file);
    });
    handled.clear();
    features->update->OnUpdateSoftware();
    // The update counts as pending as soon as OnUpdateSoftware returns, before its command has
    // been handled.
    EXPECT_TRUE(state().m_bUpdatePending);
    ASSERT_TRUE(WaitHandled(CMD_UPDATE_SOFTWARE));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(MessageTexts(), (QStringList{T(6052), T(6044), T(6048)}));
    const auto images = sensor.update.images();
    ASSERT_EQ(images.size(), 1u);
    const auto& received = images[0];
    const QByteArray got(reinterpret_cast<const char*>(received.data()),
                         static_cast<qsizetype>(received.size()));
    EXPECT_EQ(got.size(), image.size());
    EXPECT_TRUE(got == image);
    // The update ends with the window disconnected. The progress dialog still exists but is
    // hidden.
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_FALSE(state().m_bUpdatePending);
    ASSERT_NE(features->update->progress(), nullptr);
    EXPECT_FALSE(features->update->progress()->isVisible());
}

// Code 5 is both the library's "the transfer failed" and a result of the
// sensor's own: a connection lost on the way is said as such, the sensor's
// 5 keeps its text.
TEST_F(LockUpdateFlow, ConnectionLostDuringTheTransferIsSaidAndTheSensorsOwnFiveKeepsItsText) {
    QTemporaryDir dir;
    const QString file = WriteFile(dir, "sensor.swu",
                                   QByteArray::fromStdString(vt::sim::updateImage(std::string(200000, 'x'))));
    ASSERT_FALSE(file.isEmpty());
    // In the dropped case the simulator drops the connection during the call, so the reason given
    // must be 6050. Otherwise the sensor's own result 5 arrives, and its text follows.
    struct Case {
        bool dropped;
        QString reason;
    } const cases[] = {
        {true, T(6050)},
        {false, "Not enough memory available to save images in RAM"},
    };
    ASSERT_FALSE(T(6050).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped ? "dropped" : "the sensor's 5");
        sensor.update.setDropMidCall(c.dropped);
        sensor.update.setResult(5);
        // Each case connects again because the previous update left the window disconnected.
        Post(CMD_CONNECT);
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
        ASSERT_TRUE(Idle());
        prompt.clear();
        prompt.setFileAnswer(file);
        handled.clear();
        features->update->OnUpdateSoftware();
        ASSERT_TRUE(WaitHandled(CMD_UPDATE_SOFTWARE));
        ASSERT_TRUE(Idle());
        const QStringList texts = MessageTexts();
        ASSERT_EQ(texts.size(), 2);
        // The message is the code in brackets, text 6049, a blank, then the reason.
        EXPECT_EQ(texts[1], "[5] " + T(6049) + " " + c.reason);
        EXPECT_EQ(prompt.messages()[1].icon, QMessageBox::Critical);
        EXPECT_FALSE(state().m_bConnected);
        EXPECT_FALSE(state().m_bUpdatePending);
        EXPECT_EQ(state().m_nOutstandingCommands, 0);
        EXPECT_FALSE(features->update->progress()->isVisible());
        // A dropped transfer leaves no image at the simulator; the sensor's own result 5 comes
        // after the image has arrived.
        EXPECT_EQ(sensor.update.images().size(), c.dropped ? 0u : 1u);
    }
}

TEST_F(LockUpdateFlow, NoAnswerOrARefusedFileLeavesTheConnection) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.swu");
    // Creates a zero-byte file; the temporary QFile closes it when it is destroyed.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString good = WriteFile(dir, "good.swu", "image");
    ASSERT_FALSE(good.isEmpty());
    Post(CMD_CONNECT);
    ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST));
    ASSERT_TRUE(Idle());

    prompt.clear();
    prompt.setFileAnswer(empty);
    features->update->OnUpdateSoftware();
    EXPECT_EQ(MessageTexts(), QStringList{"Could not get Image file size"}) << "the library's reason";

    prompt.clear();
    prompt.setFileAnswer(good);
    // No answers the 6044 question, so the update is never started.
    prompt.queueAnswer(QMessageBox::No);
    features->update->OnUpdateSoftware();
    EXPECT_EQ(MessageTexts(), QStringList{T(6044)});
    // Enter leaves the sensor's software as it is.
    EXPECT_EQ(prompt.messages()[0].defaultButton, QMessageBox::No);
    EXPECT_FALSE(state().m_bUpdatePending);
    EXPECT_FALSE(state().m_bBusy);
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_EQ(state().m_nOutstandingCommands, 0);

    prompt.clear();
    // An empty file answer stands for a cancelled file dialog: no message is shown and the
    // connection stays.
    prompt.setFileAnswer(QString());
    features->update->OnUpdateSoftware();
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(state().m_bConnected);
}

TEST_F(LockUpdateFlow, AFailedDisconnectDropsThePendingUpdate) {
    state().m_bUpdatePending = 1;
    // With an update pending, a failed disconnect reply returns false, clears the flag and leaves
    // no progress dialog.
    EXPECT_FALSE(features->update->OnDisconnectReply(true));
    EXPECT_FALSE(state().m_bUpdatePending);
    EXPECT_EQ(features->update->progress(), nullptr);
    EXPECT_FALSE(features->update->OnDisconnectReply(false)) << "a later disconnect is a plain one";
}

// The position starts at 6 and grows by 1 per tick: after 93 ticks it is 6 + 93 = 99, and the 94th
// tick reaches 100 and stops the ticking. Any later tick leaves it at 100.
TEST_F(LockUpdateFlow, ProgressReachesOneHundredAfterNinetyFourTicksAndStops) {
    CSensorUpdateMsg progress(*window, window.get(), false);
    progress.show();
    EXPECT_EQ(progress.position(), 6);
    for (int tick = 1; tick <= 93; ++tick) progress.OnTimer();
    EXPECT_EQ(progress.position(), 99);
    EXPECT_TRUE(progress.ticking());
    progress.OnTimer();
    EXPECT_EQ(progress.position(), 100);
    EXPECT_FALSE(progress.ticking());
    for (int tick = 0; tick < 10; ++tick) progress.OnTimer();
    EXPECT_EQ(progress.position(), 100);
    // The progress dialog has a fixed size of 480 by 125.
    EXPECT_EQ(progress.size(), QSize(480, 125));
    SaveScreenshot(progress, "sensor_update_msg");
}

}  // namespace

// The state controller on the real window: driven into each situation of a
// session through its own operations, the widgets show what the rules'
// table says; the reset, the lock session, the guards and the key filter.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "../dialog_situations.h"
#include "core/sensor_command.h"
#include "dialog_widgets.h"
#include "gui_test_support.h"
#include "services/recording_prompt.h"
#include "window/dialog_control.h"
#include "window/main_commands.h"
#include "window/main_window.h"
#include "window/main_window_pictures.h"

using namespace DialogIds;

namespace {

// The lock library's stand-in: answers as set, counts the calls.
struct FakeLock : LockLibrary {
    // Each call returns its matching field, 0 by default; the tests set negative values to make
    // Start, Status or Activate fail (for example activateResult = -53 in LockSession).
    int startResult = 0, statusResult = 0, statusValue = 0, activateResult = 0, deactivateResult = 0;
    // Call counters the tests read back: LockSession expects restarts to be 1 after the failed
    // activate, and exactly one finish after two FinishLockSession calls.
    int starts = 0, restarts = 0, finishes = 0, statusQueries = 0;
    int Start(const char*, int) override {
        ++starts;
        return startResult;
    }
    int Restart(const char*, int) override {
        ++restarts;
        return 0;
    }
    int Finish() override {
        ++finishes;
        return 0;
    }
    // Writes statusValue through the pointer whatever statusResult is, so a failing query still
    // leaves a value behind; the pointer must not be null.
    int Status(int* status) override {
        ++statusQueries;
        *status = statusValue;
        return statusResult;
    }
    // Activate and Deactivate are not counted, only answered as set.
    int Activate(const char*, int) override { return activateResult; }
    int Deactivate() override { return deactivateResult; }
    void Abandon() override {}
};

// A config manager that does nothing except count ClearClipboard calls; IsAnyConfigActive returns
// `active` (true unless a test changes it), and it always reports 3 configurations and a selected
// item type of -1.
struct FakeConfigManager : ConfigManagerService {
    int clipboardClears = 0;
    bool active = true;
    void RebuildFromConfigList() override {}
    bool IsAnyConfigActive() const override { return active; }
    int CheckFreeSlot() const override { return 0; }
    void ActivateSelected() override {}
    void EditSelectedConfig() override {}
    void DeleteSelectedConfig() override {}
    void GetMasterRequestType(int) override {}
    void SetSelectedAsGroupMaster() override {}
    void SaveConfigToFile() override {}
    void RequestConfigInfo() override {}
    void CutSelectedConfig() override {}
    void CopySelectedConfig() override {}
    void PasteClipboardConfig() override {}
    // Read by the reset test, which expects at least one clear.
    void ClearClipboard() override { ++clipboardClears; }
    int countConfigurations() const override { return 3; }
    int GetSelectedItemType() const override { return -1; }
    void DisableConfigCommands() override {}
    void DisableNewCommand() override {}
    void DisableDownloadCommand() override {}
};

// `lock` and `manager` point into objects whose ownership is moved into the window, so they are
// valid only while `window` lives and are re-pointed by each SetUp.
struct DialogControlTest : ::testing::Test {
    LibCopy lib;
    RecordingPrompt prompt;
    // Command ids the window hands to its command poster, in order; SetUp does not clear it, so
    // tests that rebuild the window clear it themselves.
    std::vector<int> posted;
    FakeLock* lock = nullptr;
    FakeConfigManager* manager = nullptr;
    std::unique_ptr<CVarnisDatamatrixDlg> window;
    // Counts calls of the stop-live-image callback installed in SetUp.
    int liveStops = 0;

    // The manager is moved into the panels before the window is built, and the lock library,
    // splash, poster and live-image stop are all set before OnInitDialog runs.
    void SetUp() override {
        MainPanels panels;
        auto m = std::make_unique<FakeConfigManager>();
        manager = m.get();
        panels.configManager = std::move(m);
        window = std::make_unique<CVarnisDatamatrixDlg>(prompt, std::move(panels));
        auto l = std::make_unique<FakeLock>();
        lock = l.get();
        window->setLockLibrary(std::move(l));
        window->setSplashEnabled(false);
        window->setCommandPoster([this](int id) { posted.push_back(id); });
        // The comma expression counts the call and then returns 0.
        window->setStopLiveImage([this] { return ++liveStops, 0; });
        // An ASSERT in SetUp returns from SetUp on failure, so the window is then never shown.
        ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        window->show();
    }

    // Short access to the window's state and controller, used by every step below.
    MainDialogState& state() { return window->state(); }
    CDialogControl& control() { return window->dialogControl(); }

    // The connect reply as the reply handler will leave it.
    void Connected() {
        // The sensor type and version set here make up the title string that ExpectWidgetsMatch
        // passes on: "  K7M-2D  [Software 3100]".
        state().m_bConnected = 1;
        state().m_bBusy = 0;
        state().m_strSensorType = u"K7M-2D";
        state().m_strSoftwareVersion = u"3100";
        control().SetConnectButton(false);
    }
    // Clicks the mode static for `id`, going through the same path as a user's click.
    void ClickMode(int id) { QTest::mouseClick(window->modeStatic(id), Qt::LeftButton); }

    // Drives the window into a situation of the rules' table through its operations.
    void Enter(const std::string& name) {
        // The situations that need no connection return first; every other name goes through
        // Connected below.
        if (name == "not connected") return;
        if (name == "connecting") {
            // Connect again to the address of the last connect.
            state().m_strConnectAddress = u"127.0.0.1";
            window->action(kConnect)->trigger();
            return;
        }
        if (name == "connection panel") {
            window->action(kMenuIpAddress)->trigger();
            return;
        }
        if (name == "nothing to connect to") {
            control().SetConnectButton(true);  // as the panel's Close leaves it then
            return;
        }
        if (name == "connection panel, half an address") {
            window->action(kMenuIpAddress)->trigger();
            control().SetConnectButton(true);  // as the panel does while its octets are incomplete
            return;
        }
        // Reached by every name not handled above, including "update running", so that one starts
        // from a connection.
        Connected();
        // rfind(…, 0) == 0 is a prefix test: any name starting with "locked" counts, plus the one
        // monitor name spelled out.
        const bool locked = name.rfind("locked", 0) == 0 || name == "monitor, lock without monitor";
        if (locked) {
            // "locked monitor" takes status 4, "monitor, lock without monitor" takes 3, and every
            // other locked name takes 6.
            control().TakeLockStatus(name == "locked monitor"                  ? 4
                                     : name == "monitor, lock without monitor" ? 3
                                                                               : 6);
            if (name == "locked overview, logged in") control().SetLoggedIn(true);
        }
        // Any name containing "monitor", locked or not, ends here in monitor mode and never
        // reaches the views below.
        if (name.find("monitor") != std::string::npos) {
            ClickMode(kModeMonitor);
            state().m_bBusy = 0;  // the reply of CMD_MONITOR_ON
            if (name == "monitor, loss told") window->ConnectionLostTold();
            return;
        }
        // Service is entered directly and skips the configuration view.
        if (name == "service") {
            control().EnterServiceView();
            return;
        }
        // Every name still left starts from the configuration view, including the editor and
        // update names.
        control().EnterConfigurationView();
        // The pending update plus a dropped connection, then Apply, gives the state that the
        // disconnect's reply would leave.
        if (name == "update running") {
            // The disconnect's reply with the update to start.
            state().m_bUpdatePending = 1;
            state().m_bConnected = 0;
            control().Apply();
        }
        // The free slot and configuration overviews differ only in these two button calls, with
        // opposite arguments.
        if (name == "overview, free slot") {
            control().SetNewDeleteButtons(1);
            control().SetFileTransferButtons(0);
        }
        if (name == "overview, configuration") {
            control().SetNewDeleteButtons(0);
            control().SetFileTransferButtons(1);
        }
        // Characters 7 and 8 hold the step: "editor 11, zoom in" gives "11", so 11, and "editor 7"
        // gives just "7", so 7.
        if (name.rfind("editor", 0) == 0) {
            // What the editor's pages do when they show themselves.
            const int step = std::stoi(name.substr(7, 2));
            // Maps a step to the page title it shows, for example step 11 to page 9; a step not in
            // the table sets no title.
            const int pages[][2] = {{7, 7}, {11, 9}, {15, 10}, {17, 12}, {18, 14}};
            for (auto [s, page] : pages)
                if (s == step) control().SetPageTitle(page);
            state().m_nWizardStep = step;
            state().m_bImageVisible = 1;
            control().EnableWizardButtons(true);
            // Zoom buttons are enabled for every step except 18.
            control().EnableZoomButtons(step != 18);
            if (name.find("zoom in") != std::string::npos) {
                state().m_bZoomMode = true;
                control().SetZoomTool(1);
            }
        }
    }

    // Every situation is checked against the same title, the one Connected's type and version
    // produce.
    void ExpectWidgetsMatch(const DialogControls& c) {
        ::ExpectWidgetsMatch(*window, c, QStringLiteral("  K7M-2D  [Software 3100]"));
    }
};

// The window is rebuilt for each situation, so no situation sees the state left by the previous
// one.
TEST_F(DialogControlTest, EachSituationShowsTheControlsOfTheTable) {
    for (const DialogSituation& situation : DialogSituations()) {
        SCOPED_TRACE(situation.name);
        // TearDown, reset and SetUp rebuild the window by hand within one test; posted is cleared
        // because SetUp leaves it alone.
        TearDown();
        window.reset();
        posted.clear();
        SetUp();
        Enter(situation.name);
        // The window's own state leads to the same controls as the table's situation...
        const DialogControls expected = ComputeDialogControls(situation.state, situation.requests);
        EXPECT_EQ(control().controls(), expected);
        // ...and its widgets show them.
        ExpectWidgetsMatch(expected);
        // Spaces and commas both become underscores: "monitor, loss told" is saved as
        // "main_window_monitor__loss_told".
        std::string shot = "main_window_" + situation.name;
        for (char& ch : shot)
            if (ch == ' ' || ch == ',') ch = '_';
        SaveScreenshot(*window, shot.c_str());
    }
}

// A connect while already busy posts nothing and raises no prompt.
TEST_F(DialogControlTest, ConnectAgainPostsTheLastAddressAndGuardsWhileBusy) {
    Enter("connecting");
    EXPECT_EQ(posted, (std::vector<int>{CMD_CONNECT}));
    EXPECT_EQ(QString::fromStdU16String(state().m_strConnectAddress), "127.0.0.1");
    EXPECT_TRUE(state().m_bBusy);
    // Status pane 7 shows the window's text 1018 while the connect is pending.
    EXPECT_EQ(window->statusPane(7)->text(), window->text(1018));
    // Busy: every guarded command is ignored.
    window->action(kConnect)->trigger();
    window->action(kMenuConnect)->trigger();
    window->action(kDisconnect)->trigger();
    // Only the first CMD_CONNECT was posted; the three commands triggered while busy added
    // nothing.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(DialogControlTest, LostConnectionInEachModeResetsToDisconnected) {
    // The expected result of a loss is the controls computed from a default state with no
    // requests.
    const DialogControls disconnected = ComputeDialogControls(MainDialogState{}, ControlRequests{});
    for (const char* mode :
         {"monitor", "overview, configuration", "editor 11, zoom in", "service", "locked overview"}) {
        SCOPED_TRACE(mode);
        TearDown();
        window.reset();
        SetUp();
        Enter(mode);
        // Cleared so that the check below counts only the finish caused by the loss.
        lock->finishes = 0;
        // A running lock session, built from the current locked items, must exist so the loss can
        // be seen to finish it exactly once.
        ASSERT_TRUE(control().TakeLockSessionStart({0, 0, state().m_nLockedItems}));
        window->errors().ShowError(11);  // the connection-lost warning
        EXPECT_FALSE(state().m_bConnected);
        EXPECT_FALSE(state().m_bBusy);
        EXPECT_EQ(state().m_nWizardStep, 0);
        EXPECT_FALSE(state().m_bEditorOpen || state().m_bMonitorView || state().m_bServiceView);
        EXPECT_FALSE(state().m_bSensorLocked);
        EXPECT_EQ(control().controls(), disconnected);
        ExpectWidgetsMatch(disconnected);
        EXPECT_EQ(lock->finishes, 1);
        EXPECT_FALSE(control().lockSession());
    }
}

// The pictures of the toolbar, the mode statics and the status icons follow
// each change of state; an Apply that changes nothing loads none again (a
// new icon repaints its button).
TEST_F(DialogControlTest, PicturesFollowTheStateAndStayWhenNothingChanged) {
    const ResourceLibraries& resources = window->resources();
    // Pixmaps are compared by their image content, not by identity.
    const auto same = [](const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); };
    const auto expectPictures = [&] {
        const DialogControls c = control().controls();
        for (const ToolButtonState& t : c.toolbar) {
            // Icons are compared at one fixed size of 24 by 24.
            const QSize size(24, 24);
            EXPECT_TRUE(same(window->action(t.command)->icon().pixmap(size),
                             MainWindowPictures::toolbarIcon(resources, t.image).pixmap(size)))
                << t.command;
        }
        // Each mode static must show the picture for its id and its current "look" property.
        for (int id : {kModeConfiguration, kModeMonitor, kModeService}) {
            QLabel* mode = window->modeStatic(id);
            EXPECT_TRUE(same(mode->pixmap(),
                             MainWindowPictures::modeStatic(resources, id, mode->property("look").toInt())))
                << id;
        }
        // Status pane 0 carries the status icon and pane 5 the lock icon.
        for (auto [part, icon] : {std::pair{0, c.statusIcon}, {5, c.lockIcon}})
            EXPECT_TRUE(same(window->statusPane(part)->pixmap(),
                             MainWindowPictures::statusIcon(resources, int(icon))))
                << part;
    };
    // Gathers the cache keys of the toolbar icons and mode pixmaps; an unchanged key means that no
    // new icon or pixmap was set.
    const auto iconKeys = [&] {
        std::vector<qint64> keys;
        for (const ToolButtonState& t : control().controls().toolbar)
            keys.push_back(window->action(t.command)->icon().cacheKey());
        for (int id : {kModeConfiguration, kModeMonitor, kModeService})
            keys.push_back(window->modeStatic(id)->pixmap().cacheKey());
        return keys;
    };
    // The steps run one after another on the same window, so each starts from the state the
    // previous one left; "reset" calls ResetToDisconnected after the configuration overview.
    for (const char* step : {"not connected", "monitor", "overview, configuration", "reset"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "reset")
            control().ResetToDisconnected();
        else
            Enter(step);
        expectPictures();
        const auto before = iconKeys();
        // A second Apply with nothing changed must leave every cache key as it was.
        control().Apply();
        EXPECT_EQ(iconKeys(), before);
    }
}

TEST_F(DialogControlTest, ResetAnswersAnOpenQuestionNoAndEmptiesTheClipboard) {
    Enter("editor 11");
    int resets = 0;
    // The hook resets the interface from inside any question that offers No, so the reset happens
    // while the Escape question is open.
    prompt.setMessageHook([&](const RecordingPrompt::Request& r) {
        if (r.buttons & QMessageBox::No) {
            ++resets;
            window->ResetUserInterface();
        }
    });
    window->wizardButton(1027)->click();  // "Escape" asks Yes/No
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(prompt.answeredNo(), 1);
    // Answered No: nothing was discarded.
    EXPECT_TRUE(posted.empty());
    // The reset empties the config manager's clipboard at least once.
    EXPECT_GE(manager->clipboardClears, 1);
    EXPECT_FALSE(state().m_bConnected);
}

TEST_F(DialogControlTest, LoginIsAskedBeforeTheProtectedModes) {
    int logins = 0;
    // Every login is counted and refused, so a mode that needs one is never entered.
    window->commands().setLoginRunner([&] { return ++logins, int(QDialog::Rejected); });
    Enter("locked monitor");  // mask 4: configuration and service are free
    ClickMode(kModeConfiguration);
    EXPECT_EQ(logins, 0);
    // Leaving monitor mode posts CMD_MONITOR_OFF without asking for a login.
    EXPECT_EQ(posted.back(), CMD_MONITOR_OFF);
    EXPECT_EQ(state().m_nSensorState, 4);

    // With mask 2 configuration needs the login and service does not; with mask 1 it is the other
    // way round.
    for (auto [mask, mode, needs] : {std::tuple{2, kModeConfiguration, true},
                                     {2, kModeService, false},
                                     {1, kModeService, true},
                                     {1, kModeConfiguration, false}}) {
        // Packs mask and mode into one trace number, e.g. mask 2 gives 20000 plus the mode id.
        SCOPED_TRACE(mask * 10000 + mode);
        // Cleared before each row so every click starts from a state that is not busy, with
        // neither the editor nor service open.
        state().m_bBusy = 0;
        state().m_bEditorOpen = 0;
        state().m_bServiceView = 0;
        control().SetLockedItems(mask);
        posted.clear();
        logins = 0;
        ClickMode(mode);
        EXPECT_EQ(logins, needs ? 1 : 0);
        // A refused login leaves the mode as it was.
        EXPECT_EQ(posted.empty(), needs);
    }
}

TEST_F(DialogControlTest, WizardClosesKeepBusyAndStopTheLiveImageOnTheirReply) {
    Enter("editor 7");
    // The queued Yes answers the question that the Escape button asks.
    prompt.queueAnswer(QMessageBox::Yes);
    window->wizardButton(1027)->click();
    EXPECT_EQ(posted, (std::vector<int>{CMD_CLOSE_AND_DISCARD}));
    EXPECT_TRUE(state().m_bBusy);  // until the discard's reply
    EXPECT_EQ(liveStops, 0);
    // The editor is at step 8 while it waits for the discard's reply.
    EXPECT_EQ(state().m_nWizardStep, 8);
    window->commands().OnEditorCloseReply();
    EXPECT_EQ(liveStops, 1);
    // A second reply does not stop the live image again.
    window->commands().OnEditorCloseReply();
    EXPECT_EQ(liveStops, 1);
    // Back in the overview: the slot buttons as the editor leaves them.
    EXPECT_TRUE(window->action(kNew)->isEnabled());
    EXPECT_TRUE(window->action(kUpload)->isEnabled());
    EXPECT_TRUE(window->popupOfText(200)->menuAction()->isEnabled());
}

// The lock session the connect started on the worker: its outcome taken
// over, each failure with its own message and no session.
TEST_F(DialogControlTest, LockSession) {
    state().m_strConnectAddress = u"127.0.0.1";
    struct Case {
        LockSessionStart start;
        int message;  // 0: the session runs
    };
    // Each failing start must leave no session and show exactly one message: the window's text for
    // the case's id.
    for (const Case& c : {Case{{-52, 0, 0}, 9970}, Case{{-50, 0, 0}, 9970}, Case{{0, -53, -1}, 9974},
                          Case{{0, -1, 0}, 9975}, Case{{0, 0, -1}, 9975}}) {
        prompt.clear();
        EXPECT_FALSE(control().TakeLockSessionStart(c.start)) << c.message;
        EXPECT_FALSE(control().lockSession());
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].text, window->text(c.message));
    }
    prompt.clear();
    // With status 6 the controller reports the sensor, configuration and monitor as locked,
    // service as free, and nobody logged in.
    EXPECT_TRUE(control().TakeLockSessionStart({0, 0, 6}));
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_TRUE(control().IsSensorLocked());
    EXPECT_TRUE(control().IsConfigLocked());
    EXPECT_TRUE(control().IsMonitorLocked());
    EXPECT_FALSE(control().IsServiceLocked());
    EXPECT_FALSE(control().IsLoggedIn());

    // A failed call gets a fresh client and keeps the session.
    lock->activateResult = -53;
    EXPECT_FALSE(control().ActivateLock("pw"));
    EXPECT_EQ(lock->restarts, 1);
    EXPECT_TRUE(control().lockSession());
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(9972));

    // Finishing twice succeeds both times and reaches the library only once.
    EXPECT_TRUE(control().FinishLockSession());
    EXPECT_TRUE(control().FinishLockSession());
    EXPECT_EQ(lock->finishes, 1);  // the second one does not call the library
    EXPECT_FALSE(control().IsSensorLocked());
}

// On the worker: the session starts (a client left over from before is
// replaced, so the connect goes on) and the status is asked; a session
// whose query fails is finished again, since the connect is undone.
TEST(LockSessionStart, StartsQueriesAndFinishesWhatDoesNotAnswer) {
    // Runs StartLockSession directly on one FakeLock, so the counters carry over from call to
    // call.
    FakeLock lock;
    lock.statusValue = 6;
    const LockSessionStart locked = StartLockSession(&lock, "127.0.0.1", 8080);
    EXPECT_TRUE(locked.answered());
    EXPECT_EQ(locked.status, 6);
    EXPECT_EQ(lock.starts, 1);
    EXPECT_EQ(lock.finishes, 0);

    // Even with Start answering -51 the session answers, after exactly one Restart.
    lock.startResult = -51;
    EXPECT_TRUE(StartLockSession(&lock, "127.0.0.1", 8080).answered());
    EXPECT_EQ(lock.restarts, 1);

    lock.startResult = 0;
    // With the status query failing, the result is unanswered, carries -53, and the session is
    // finished once.
    lock.statusResult = -53;
    const LockSessionStart silent = StartLockSession(&lock, "127.0.0.1", 8080);
    EXPECT_FALSE(silent.answered());
    EXPECT_EQ(silent.statusResult, -53);
    EXPECT_EQ(lock.finishes, 1);

    // With Start failing at -50, the start result comes back and no status query is made.
    lock.startResult = -50;
    const int queries = lock.statusQueries;
    EXPECT_EQ(StartLockSession(&lock, "127.0.0.1", 8080).startResult, -50);
    EXPECT_EQ(lock.statusQueries, queries);  // nothing asked without a session
    // A null library gives kNoLibrary and no call is made.
    EXPECT_EQ(StartLockSession(nullptr, "127.0.0.1", 8080).startResult, LockSessionStart::kNoLibrary);
}

TEST_F(DialogControlTest, KeyFilterSwallowsEnterEscapeSpaceAndCopiesTheLog) {
    QPushButton* next = window->wizardButton(1028);
    next->setEnabled(true);
    int clicks = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++clicks; });
    next->setFocus();
    // None of Return, Enter, Space or Escape reaches the focused, enabled button as a click.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) QTest::keyClick(next, k);
    EXPECT_EQ(clicks, 0);

    auto& log = window->panels().messageList;
    log->AddColorString("first ", 0);
    log->AddColorString("second", 0);
    // Cleared first, so an empty clipboard afterwards shows that nothing was copied.
    QApplication::clipboard()->clear();
    auto* list = log->widget();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());  // nothing selected
    // Down selects a row; the copy then yields the two added strings joined as "first second".
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "first second");
}

}  // namespace

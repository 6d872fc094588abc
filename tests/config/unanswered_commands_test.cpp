// A command of the operator's that the sensor takes and never answers,
// while its heartbeat answers all along (a sensor whose command handler
// hangs): Info, a Paste, the list read of Activate's chain, the editor's
// Edit. The call ends at its bound (shortened here to 3 s) and the operator
// is told once; the window is not busy behind the box, and closing it
// leaves the window disconnected and free. A reconnect then works, and so
// does the same command. The window used to stay busy, its Disconnect,
// mode buttons, menus and command bar doing nothing, for the client's five
// minutes.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "silent_roads.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "short_limits.h"

#undef slots

namespace vt::test {
namespace {

constexpr int kUngrouped = 1;  // "Conf1", no group
constexpr int kGrouped = 5;    // "Conf5", in group 1

// The command bar's buttons.
constexpr int kActivateButton = 1049;
constexpr int kEditButton = 1050;
constexpr int kInfoButton = 1056;
constexpr int kPasteButton = 1059;

struct UnansweredRoad {
    const char* name;
    const char* heldCall;
    // The selection (and clipboard) as the operator makes it, then the command.
    std::function<void(struct UnansweredCommands&)> act;
    int command;  // the command whose reply tells it was done
    // The same command once connected again (empty: `act`).
    std::function<void(struct UnansweredCommands&)> again = {};
};
void PrintTo(const UnansweredRoad& road, std::ostream* out) {
    *out << road.name;
}

struct UnansweredCommands : SilentEditorTest, ::testing::WithParamInterface<UnansweredRoad> {
    // Before the fixture connects: the heartbeat in quick rounds, the bounds a
    // tenth (a loaded machine answers an ordinary call well within 3 s).
    QuickHeartbeat quick;
    ShortBounds bounds{0.1};

    void TearDown() override {
        sensor.server.releaseHeld();
        SilentEditorTest::TearDown();
    }

    QTreeWidget* Tree() { return manager().tree()->tree(); }

    // The heartbeat's probes that came while the client still waited for the
    // held call: from its arrival until shortly before its bound (3 s) ended
    // it. Once the bound has freed the connection the heartbeat may probe
    // (and finds the sensor still busy), which a loaded machine can bring
    // before the box.
    int ProbesWhileHeld(const char* heldCall) const {
        constexpr std::chrono::milliseconds kBeforeTheBound{2500};
        std::optional<std::chrono::steady_clock::time_point> held;
        int probes = 0;
        for (const vt::sim::ReceivedCall& call : sensor.server.calls()) {
            // The last of its name is the held one.
            if (call.method == heldCall) {
                held = call.received;
                probes = 0;
            }
            if (held && call.method == "xmlHeartbeat" && call.received < *held + kBeforeTheBound) ++probes;
        }
        return probes;
    }

    // What the window showed while the box was up.
    bool busyBehindTheBox = true;
    bool waitCursorBehindTheBox = true;
    void LookBehindTheBox() {
        prompt.setMessageHook([this](const RecordingPrompt::Request&) {
            busyBehindTheBox = state().m_bBusy || state().m_nOutstandingCommands > 0;
            waitCursorBehindTheBox = QApplication::overrideCursor() != nullptr;
            SaveScreenshot(*window, (std::string("unanswered_") + GetParam().name + "_told").c_str());
        });
    }
};

const UnansweredRoad kRoads[] = {
    {"Info", "xmlGetInfoConfig",
     [](UnansweredCommands& t) {
         t.Select(t.manager().tree()->itemOfConfig(kUngrouped));
         t.CommandButton(kInfoButton);
     },
     CMD_GET_INFO_CONFIG},
    {"Paste", "xmlMoveConfig",
     [](UnansweredCommands& t) {
         t.Select(t.manager().tree()->itemOfConfig(kGrouped));
         QTest::keyClick(t.Tree(), Qt::Key_X, Qt::ControlModifier);
         ASSERT_TRUE(t.manager().clipboardFilled());
         t.Select(t.manager().tree()->itemOfGroup(2));
         t.CommandButton(kPasteButton);
     },
     CMD_MOVE_CONFIG,
     // Released, the held move was done on the sensor, and the list read
     // again shows it: "Conf5" is in group 2 now, so it goes back to group 1.
     [](UnansweredCommands& t) {
         ASSERT_EQ(t.manager().tree()->itemOfConfig(kGrouped)->parent(), t.manager().tree()->itemOfGroup(2));
         t.Select(t.manager().tree()->itemOfConfig(kGrouped));
         QTest::keyClick(t.Tree(), Qt::Key_X, Qt::ControlModifier);
         ASSERT_TRUE(t.manager().clipboardFilled());
         t.Select(t.manager().tree()->itemOfGroup(1));
         t.CommandButton(kPasteButton);
     }},
    {"ActivateTheList", "xmlGetConfigList",
     [](UnansweredCommands& t) {
         t.Select(t.manager().tree()->itemOfGroup(1));
         t.CommandButton(kActivateButton);
     },
     CMD_GET_CONFIG_LIST,
     // The group is active now (its activation was answered): "Conf1" instead.
     [](UnansweredCommands& t) {
         t.Select(t.manager().tree()->itemOfConfig(kUngrouped));
         t.CommandButton(kActivateButton);
     }},
    {"Edit", "xmlEditConfig",
     [](UnansweredCommands& t) {
         t.Select(t.manager().tree()->itemOfConfig(kUngrouped));
         t.CommandButton(kEditButton);
     },
     CMD_EDIT_CONFIG},
};

TEST_P(UnansweredCommands, EndAtTheirBoundWithOneBoxAndTheWindowFree) {
    const UnansweredRoad& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(GroupedOverview(*this));
    sensor.server.setFaults(road.heldCall, vt::sim::MethodFaults{.hold = true, .times = 1});
    const std::size_t calls = sensor.server.countCalls(road.heldCall);
    LookBehindTheBox();
    ASSERT_NO_FATAL_FAILURE(road.act(*this));
    ASSERT_TRUE(WaitForCall(road.heldCall, calls + 1));
    EXPECT_TRUE(state().m_bBusy);

    // Told once, as a reply that never came; the heartbeat asked nothing
    // beside the held call (the sensor takes one call at a time).
    ASSERT_NO_FATAL_FAILURE(ExpectLossShown("", 20000));
    EXPECT_EQ(prompt.messages()[0].text, window->text(6005));
    EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ProbesWhileHeld(road.heldCall), 0) << "asked beside the held call";
    EXPECT_FALSE(busyBehindTheBox);
    EXPECT_FALSE(waitCursorBehindTheBox);
    EXPECT_EQ(sensor.server.countCalls(road.heldCall), calls + 1) << "sent again";
    EXPECT_FALSE(state().m_bEditorOpen);
    EXPECT_FALSE(state().m_bBusy.held());
    SaveScreenshot(*window, (std::string("unanswered_") + road.name + "_reset").c_str());

    // Connected again, the same command goes through (once the sensor, which
    // answers one call at a time, is done with the held one).
    sensor.server.releaseHeld();
    prompt.setMessageHook({});
    prompt.clear();
    ASSERT_NO_FATAL_FAILURE(ConnectToOverview());
    // What the ended session would have selected again stays with it.
    EXPECT_EQ(Tree()->currentItem(), Tree()->topLevelItem(0));
    const int done = Count(road.command);
    const std::size_t callsAgain = sensor.server.countCalls(road.heldCall);
    ASSERT_NO_FATAL_FAILURE((road.again ? road.again : road.act)(*this));
    ASSERT_TRUE(WaitHandled(road.command, done + 1));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_EQ(sensor.server.countCalls(road.heldCall), callsAgain + 1);
    EXPECT_TRUE(state().m_bConnected);
}

INSTANTIATE_TEST_SUITE_P(Roads, UnansweredCommands, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<UnansweredRoad>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vt::test

// Nothing the operator starts while the window is busy. Each command of the
// menus, the toolbar, the command bar, the configuration tree's keys and the
// shortcuts, given while the window waits on a call to the sensor (its menus
// open meanwhile) or in the middle of a command chain, starts nothing: no
// question, dialog, command, clipboard change or other view. The same
// command given once the window is free starts.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "silent_roads.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/config_tree_view.h"
#include "config/configuration_buttons.h"
#include "core/dialog_state_rules.h"
#include "keltrov/keltrov.h"
#include "program/lock_update_features.h"
#include "real_click.h"
#include "typing.h"
#include "window/menu_table.h"

#undef slots

namespace vt::test {
namespace {

using namespace DialogIds;

enum class Way { Menu, Toolbar, CommandBar, TreeKey };

// Where a command acts: a configuration by its number, a group by minus its
// number, the root by 0.
constexpr int kUngrouped = 1;  // "Conf1", no group
constexpr int kGrouped = 5;    // "Conf5", in group 1
constexpr int kGroupTwo = -2;

struct Command {
    const char* name;
    Way way;
    int id;  // menu or toolbar command, command-bar button, or key
    int selection = kUngrouped;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool copied = false;  // a copy of configuration 5 on the clipboard first (Paste)
};

// What a command that starts changes at once: a box or dialog asked, a
// command posted, the clipboard, the view.
struct Footprint {
    qsizetype asked = 0;
    int posted = 0;
    int step = 0;
    int clipped = 0;  // the clipboard's configuration, minus when cut; 0 empty
    bool operator==(const Footprint&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Footprint& f) {
    return out << "asked " << f.asked << ", posted " << f.posted << ", step " << f.step << ", clipboard "
               << f.clipped;
}

// The calls that would show a command of the operator's reaching the sensor.
const char* const kCommandCalls[] = {
    "xmlActivateConfig",
    "xmlActivateGroup",
    "xmlEditConfig",
    "xmlCreateConfig",
    "xmlRenameConfig",
    "xmlDeleteConfig",
    "xmlMoveConfig",
    "xmlCopyConfig",
    "xmlSetAsGroupMaster",
    "xmlDownloadConfig",
    "xmlUploadConfig",
    "xmlGetInfoConfig",
    "xmlDisconnect",
    "xmlSetConfigData",
    "xmlCloseAndSave",
    "xmlCloseAndDiscard",
    "xmlrpc_ActivateCodeBlocking",
    "xmlrpc_DeactivateCodeBlocking",
    "xmlrpc_ValidateCodeBlockingPassword",
};

struct BusyGate : SilentEditorTest {
    void TearDown() override {
        sensor.server.releaseHeld();
        SilentEditorTest::TearDown();
    }

    // The overview with "Conf1" (no group) and "Conf5" (group 1), the program's lock menus.
    void Overview() {
        ASSERT_NO_FATAL_FAILURE(GroupedOverview(*this));
        features = std::make_unique<LockAndUpdateFeatures>(*window, *notify);
    }

    QTreeWidgetItem* ItemOf(int selection) {
        CConfigTreeView& tree = *manager().tree();
        if (selection > 0) return tree.itemOfConfig(selection);
        return selection < 0 ? tree.itemOfGroup(-selection) : tree.rootItem();
    }
    QTreeWidget* Tree() { return manager().tree()->tree(); }

    Footprint Take() {
        const auto& clip = manager().clipboard();
        return {prompt.requests().size(), state().m_nOutstandingCommands, state().m_nWizardStep,
                clip ? (manager().clipboardIsCopy() ? clip->number : -clip->number) : 0};
    }

    std::map<std::string, std::size_t> CommandCalls() {
        std::map<std::string, std::size_t> calls;
        for (const char* method : kCommandCalls) calls[method] = sensor.server.countCalls(method);
        return calls;
    }

    // The entry chosen as the operator does: its menu's title on the menu
    // bar clicked, then (through the submenu it sits in, if any) the entry.
    void ChooseFromMenus(int command) {
        QAction* entry = window->action(command);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(entry->isEnabled()) << "the entry is off: its refusal would prove nothing";
        QMenuBar* bar = window->menuBar();
        for (QAction* title : bar->actions()) {
            QMenu* menu = title->menu();
            if (!menu) continue;
            QAction* submenuTitle = nullptr;
            if (!menu->actions().contains(entry)) {
                for (QAction* a : menu->actions())
                    if (a->menu() && a->menu()->actions().contains(entry)) submenuTitle = a;
                if (!submenuTitle) continue;
            }
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            ASSERT_EQ(QApplication::activePopupWidget(), menu);
            QMenu* open = menu;
            if (submenuTitle) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(submenuTitle).center());
                QMenu* sub = submenuTitle->menu();
                ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == sub; }, 3000));
                open = sub;
            }
            QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(entry).center());
            // A refused entry leaves no menu open behind it.
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            return;
        }
        FAIL() << "no menu holds " << command;
    }

    void Give(const Command& c) {
        switch (c.way) {
            case Way::Menu:
                ASSERT_NO_FATAL_FAILURE(ChooseFromMenus(c.id));
                break;
            case Way::Toolbar: {
                QWidget* button = window->findChild<QToolBar*>()->widgetForAction(window->action(c.id));
                ASSERT_TRUE(button && button->isEnabled()) << "the button is off";
                ASSERT_NO_FATAL_FAILURE(ClickThroughTheWindow(*button));
                break;
            }
            case Way::CommandBar: {
                QPushButton* button = manager().buttons()->button(c.id);
                ASSERT_TRUE(button && button->isEnabled()) << "the button is off";
                ASSERT_NO_FATAL_FAILURE(ClickThroughTheWindow(*button));
                break;
            }
            case Way::TreeKey:
                QTest::keyClick(Tree(), static_cast<Qt::Key>(c.id), c.modifiers);
                break;
        }
    }

    // A click as the platform hands it to the window: Qt gives the focus
    // before the button sees its press.
    void ClickThroughTheWindow(QWidget& button) {
        ASSERT_EQ(WidgetAtCentreOf(button), &button) << "something lies over the button";
        ClickAt(button);
    }

    // The command's selection (and clipboard) as the operator makes it.
    void Prepare(const Command& c) {
        if (c.copied && !(manager().clipboardIsCopy() && manager().clipboard()->number == kGrouped)) {
            Select(ItemOf(kGrouped));
            QTest::keyClick(Tree(), Qt::Key_C, Qt::ControlModifier);
            ASSERT_TRUE(manager().clipboardIsCopy());
        }
        Select(ItemOf(c.selection));
    }

    // Each command given while the window is busy: nothing starts.
    void ExpectEachRefused(const std::vector<Command>& commands, bool selectEach) {
        ASSERT_TRUE(state().m_bBusy);
        for (const Command& c : commands) {
            SCOPED_TRACE(c.name);
            if (selectEach) {
                ASSERT_NO_FATAL_FAILURE(Prepare(c));
            }
            const Footprint before = Take();
            QWidget* focused = window->focusWidget();
            ASSERT_NO_FATAL_FAILURE(Give(c));
            EXPECT_EQ(Take(), before) << "it started";
            // A refused click keeps the focus where it was, so a field being
            // edited would not be left, nor its check run (the menus move the
            // focus through the menu bar and back on their own).
            if (c.way == Way::Toolbar || c.way == Way::CommandBar) {
                EXPECT_EQ(window->focusWidget(), focused) << "the refused click took the focus";
            }
            ASSERT_TRUE(state().m_bBusy) << "the hold ended before every command was given";
        }
    }

    // The same commands once the window is free: each starts. Edit, which
    // leaves the overview, goes last (its editor left again with Escape).
    void ExpectEachStarts(std::vector<Command> commands) {
        std::stable_partition(commands.begin(), commands.end(),
                              [](const Command& c) { return c.id != MenuIds::kEdit; });
        const auto answerNo = [this](const RecordingPrompt::Request&) { prompt.AnswerOpenBoxesNo(); };
        for (const Command& c : commands) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(Idle());
            // Questions answered No (or Cancel): nothing is deleted or disconnected.
            prompt.setMessageHook(answerNo);
            ASSERT_NO_FATAL_FAILURE(Prepare(c));
            const Footprint before = Take();
            ASSERT_NO_FATAL_FAILURE(Give(c));
            EXPECT_NE(Take(), before) << "it did not start";
            ASSERT_TRUE(Idle());
            prompt.setMessageHook({});
            if (state().m_bEditorOpen) {
                Wizard(1027);  // Escape, its question answered Yes
                ASSERT_TRUE(Idle());
                ASSERT_EQ(state().m_nWizardStep, 8);
            }
        }
    }

    // Runs `during` from inside the first wait of the window (busy held)
    // after `method` was called, then lets the held reply go.
    void DuringTheWait(const char* method, std::function<void()> during) {
        const std::size_t before = sensor.server.countCalls(method);
        auto* watch = new QTimer(window.get());
        watch->setInterval(10);
        QObject::connect(watch, &QTimer::timeout, [=, this] {
            if (!state().m_bBusy.held() || sensor.server.countCalls(method) == before) return;
            watch->stop();
            waited = true;
            during();
            sensor.server.releaseHeld();
            watch->deleteLater();
        });
        watch->start();
    }
    bool waited = false;
};

const Command kMenuCommands[] = {
    {"Configurations > Activate", Way::Menu, MenuIds::kActivate},
    {"Configurations > Edit", Way::Menu, MenuIds::kEdit},
    {"Configurations > Upload", Way::Menu, MenuIds::kUpload},
    {"Configurations > Cut", Way::Menu, MenuIds::kCut},
    {"Configurations > Copy", Way::Menu, MenuIds::kCopy},
    {"Configurations > Delete", Way::Menu, MenuIds::kDelete},
    {"Configurations > Rename", Way::Menu, MenuIds::kRename},
    {"Configurations > Info", Way::Menu, MenuIds::kInfo},
    {"Settings > Password Protection > Lock sensor", Way::Menu, MenuIds::kLockSensor},
    {"File > Update", Way::Menu, MenuIds::kUpdate},
    {"Connections > Disconnect", Way::Menu, MenuIds::kConnect},
};
// Those that need another selection than a configuration outside a group.
const Command kMenuCommandsElsewhere[] = {
    {"Configurations > New", Way::Menu, MenuIds::kNewConfig, 0},
    {"Configurations > Download", Way::Menu, MenuIds::kDownload, kGroupTwo},
    {"Configurations > Group master", Way::Menu, MenuIds::kGroupMaster, kGrouped},
    {"Configurations > Capture master", Way::Menu, MenuIds::kCaptureMaster, kGrouped},
    {"Configurations > Paste", Way::Menu, MenuIds::kPaste, kGroupTwo, Qt::NoModifier, true},
};
const Command kOtherWays[] = {
    {"toolbar Delete", Way::Toolbar, kDelete},
    {"toolbar Upload", Way::Toolbar, kUpload},
    {"toolbar Disconnect", Way::Toolbar, kDisconnect},
    {"command bar Info", Way::CommandBar, kFirstConfigButton + 8},
    {"command bar Delete", Way::CommandBar, kFirstConfigButton + 5},
    {"tree Delete", Way::TreeKey, Qt::Key_Delete},
    {"tree Ctrl+X", Way::TreeKey, Qt::Key_X, kUngrouped, Qt::ControlModifier},
    {"tree Ctrl+C", Way::TreeKey, Qt::Key_C, kUngrouped, Qt::ControlModifier},
};
const Command kOtherWaysElsewhere[] = {
    {"toolbar New", Way::Toolbar, kNew, 0},
    {"toolbar Download", Way::Toolbar, kDownload, 0},
    {"command bar New", Way::CommandBar, kFirstConfigButton, 0},
    {"tree Ctrl+V", Way::TreeKey, Qt::Key_V, kGroupTwo, Qt::ControlModifier, true},
};

template <typename... Tables>
std::vector<Command> Join(const Tables&... tables) {
    std::vector<Command> all;
    (all.insert(all.end(), std::begin(tables), std::end(tables)), ...);
    return all;
}

// A command of the operator's whose reply the sensor holds back: Info (its
// one command), or Activate of group 1 (the chain's second command, the
// list's read). Every command of every way, whatever it selects, is refused
// until the reply; then each starts.
struct HeldCommand {
    const char* name;
    int command;    // the menu entry that starts it
    int selection;  // what it acts on
    const char* heldCall;
    const char* ownCall;  // the command's own call among kCommandCalls
};

struct BusyGateHeld : BusyGate, ::testing::WithParamInterface<HeldCommand> {};

TEST_P(BusyGateHeld, NothingStartsUntilItsReply) {
    const HeldCommand& held = GetParam();
    ASSERT_NO_FATAL_FAILURE(Overview());
    std::vector<Command> commands =
        Join(kMenuCommands, kMenuCommandsElsewhere, kOtherWays, kOtherWaysElsewhere);
    // Paste's copy, made while the window is free, when the command keeps it
    // (the configuration commands empty the clipboard).
    ASSERT_NO_FATAL_FAILURE(Prepare(kMenuCommandsElsewhere[4]));
    const auto callsBefore = CommandCalls();
    sensor.server.setFaults(held.heldCall, vt::sim::MethodFaults{.hold = true, .times = 1});
    const std::size_t calls = sensor.server.countCalls(held.heldCall);
    Select(ItemOf(held.selection));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenus(held.command));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.countCalls(held.heldCall) > calls; }, 10000));
    ASSERT_GT(state().m_nOutstandingCommands, 0);
    if (!manager().clipboardFilled()) std::erase_if(commands, [](const Command& c) { return c.copied; });
    ASSERT_NO_FATAL_FAILURE(ExpectEachRefused(commands, true));
    sensor.server.releaseHeld();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    auto expected = callsBefore;
    ++expected[held.ownCall];
    EXPECT_EQ(CommandCalls(), expected);
    ASSERT_NO_FATAL_FAILURE(ExpectEachStarts(commands));
}

INSTANTIATE_TEST_SUITE_P(
    ACommandOrAChain, BusyGateHeld,
    ::testing::Values(HeldCommand{"Info", MenuIds::kInfo, kGrouped, "xmlGetInfoConfig", "xmlGetInfoConfig"},
                      HeldCommand{"ActivateThenTheList", MenuIds::kActivate, -1, "xmlGetConfigList",
                                  "xmlActivateGroup"}),
    [](const ::testing::TestParamInfo<HeldCommand>& info) { return std::string(info.param.name); });

// Cut of a configuration outside a group asks the sensor whether it uses the
// trigger window, and the window waits on that call: the menus open, and
// none of their entries, nor a shortcut, a toolbar or command-bar button or a
// key of the tree (also after the tree was filled again meanwhile), starts
// anything. The cut then ends as it would have; each command starts afterwards.
TEST_F(BusyGate, NothingStartsWhileTheWindowWaitsOnACall) {
    ASSERT_NO_FATAL_FAILURE(Overview());
    const auto callsBefore = CommandCalls();
    sensor.server.setFaults("xmlGetInfoConfig", vt::sim::MethodFaults{.hold = true, .times = 1});
    const std::vector<Command> commands = Join(kMenuCommands, kOtherWays);
    DuringTheWait("xmlGetInfoConfig", [&] {
        LookAtTheWait();
        SaveScreenshot(*window, "overview_waiting_on_the_trigger_window_check");
        ExpectEachRefused(commands, false);
        // The list's refill, as a reply handled during the wait makes it: the
        // tree's keys still go to the wait's guard first.
        manager().RebuildFromConfigList();
        Select(ItemOf(kUngrouped));
        ExpectEachRefused({kOtherWays[5], kOtherWays[6]}, false);
    });
    Select(ItemOf(kUngrouped));
    QTest::keyClick(Tree(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_TRUE(waited) << "the window never waited on the call";
    EXPECT_TRUE(menuOpened) << "the menus did not open during the wait";
    EXPECT_TRUE(waitCursor);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_EQ(manager().clipboard().value_or(CConfig{}).number, kUngrouped) << "the cut was not taken";
    EXPECT_FALSE(manager().clipboardIsCopy());
    auto expected = callsBefore;
    ++expected["xmlGetInfoConfig"];
    EXPECT_EQ(CommandCalls(), expected);
    ASSERT_NO_FATAL_FAILURE(ExpectEachStarts(commands));
}

// Info held by the sensor: the tree takes no click on a configuration, on
// empty space or a double click on a group, no right click and none of the
// keys that move through it. Its selection stays, and with it the command
// bar (a click on the configuration outside a group used to select it and
// turn Activate on; a click on empty space cleared the selection). Nothing
// reaches the sensor. Once the reply is in, the tree takes a click again.
TEST_F(BusyGate, TheTreeTakesNoInputWhileACommandIsOut) {
    ASSERT_NO_FATAL_FAILURE(Overview());
    QTreeWidget* tree = Tree();
    QWidget* viewport = tree->viewport();
    QWindow* top = window->windowHandle();
    const auto at = [&](QTreeWidgetItem* item) {
        return viewport->mapTo(window.get(), tree->visualItemRect(item).center());
    };
    const auto bar = [this] {
        std::array<bool, kConfigCommands> on{};
        for (int i = 0; i < kConfigCommands; ++i)
            on[std::size_t(i)] = manager().buttons()->button(kFirstConfigButton + i)->isEnabled();
        return on;
    };
    QRect items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) items |= tree->visualItemRect(*it);
    const QPoint empty(items.center().x(), items.bottom() + 12);
    ASSERT_TRUE(viewport->rect().contains(empty)) << "no empty space below the items";

    const std::size_t infos = sensor.server.countCalls("xmlGetInfoConfig");
    sensor.server.setFaults("xmlGetInfoConfig", vt::sim::MethodFaults{.hold = true, .times = 1});
    Select(ItemOf(kGrouped));
    ASSERT_NO_FATAL_FAILURE(ChooseFromMenus(MenuIds::kInfo));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.countCalls("xmlGetInfoConfig") > infos; }, 10000));
    ASSERT_TRUE(state().m_bBusy);
    QTreeWidgetItem* selected = manager().tree()->selectedItem();
    ASSERT_EQ(selected, ItemOf(kGrouped));
    const auto commands = bar();
    const auto calls = CommandCalls();
    const auto key = [&](Qt::Key k) { return [=] { QTest::keyClick(tree, k); }; };
    struct Input {
        const char* what;
        std::function<void()> give;
    };
    const Input inputs[] = {
        {"click on the configuration outside a group",
         [&] { QTest::mouseClick(top, Qt::LeftButton, {}, at(ItemOf(kUngrouped))); }},
        {"click on empty space",
         [&] { QTest::mouseClick(top, Qt::LeftButton, {}, viewport->mapTo(window.get(), empty)); }},
        {"double click on group 2",
         [&] { QTest::mouseDClick(top, Qt::LeftButton, {}, at(ItemOf(kGroupTwo))); }},
        {"right click on the configuration outside a group",
         [&] { QTest::mouseClick(top, Qt::RightButton, {}, at(ItemOf(kUngrouped))); }},
        {"Down", key(Qt::Key_Down)},
        {"Up", key(Qt::Key_Up)},
        {"Home", key(Qt::Key_Home)},
        {"End", key(Qt::Key_End)},
        {"Page Down", key(Qt::Key_PageDown)},
        {"a letter", key(Qt::Key_C)},
        {"the menu key", key(Qt::Key_Menu)},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        input.give();
        EXPECT_EQ(manager().tree()->selectedItem(), selected);
        EXPECT_EQ(tree->currentItem(), selected);
        EXPECT_EQ(bar(), commands);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        ASSERT_TRUE(state().m_bBusy) << "the hold ended before every input was given";
    }
    SaveScreenshot(*window, "overview_tree_while_info_is_out");
    EXPECT_EQ(CommandCalls(), calls);
    sensor.server.releaseHeld();
    ASSERT_TRUE(Idle());
    QTest::mouseClick(top, Qt::LeftButton, {}, at(ItemOf(kUngrouped)));
    EXPECT_EQ(manager().tree()->selectedItem(), ItemOf(kUngrouped))
        << "the tree took no click after the reply";
    EXPECT_NE(bar(), commands);
}

// The sensor locked (its service only), the editor on the process
// interface: "Next >" writes the page, and the sensor takes its time. Unlock
// and Log in from the menu start nothing meanwhile (no dialog, no lock call,
// nothing nested in the wait); the page switch goes on once. Afterwards both open their dialogs.
TEST_F(BusyGate, TheLockMenusWaitForThePageWrite) {
    sensor.lock.setLock("Kalt7", 1);
    ASSERT_NO_FATAL_FAILURE(OpenAt(kProcessInterface));
    features = std::make_unique<LockAndUpdateFeatures>(*window, *notify);
    prompt.setDialogHandler([](QDialog& dialog) {
        dialog.close();
        return int(QDialog::Rejected);
    });
    const std::vector<Command> commands = {
        {"Settings > Password Protection > Unlock", Way::Menu, MenuIds::kLockSensor},
        {"Settings > Password Protection > Log in", Way::Menu, MenuIds::kLogin},
    };
    const auto callsBefore = CommandCalls();
    sensor.server.setFaults("xmlSetConfigData", vt::sim::MethodFaults{.hold = true, .times = 1});
    DuringTheWait("xmlSetConfigData", [&] {
        ExpectEachRefused(commands, false);
        SaveScreenshot(*window, "process_interface_waiting_on_its_write_lock_refused");
    });
    Wizard(1028);
    ASSERT_TRUE(waited) << "the window never waited on the write";
    ASSERT_TRUE(Idle());
    EXPECT_EQ(state().m_nWizardStep, 18) << "one page switch, to the function test";
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    auto expected = callsBefore;
    ++expected["xmlSetConfigData"];
    EXPECT_EQ(CommandCalls(), expected);
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        const Footprint before = Take();
        ASSERT_NO_FATAL_FAILURE(Give(c));
        EXPECT_NE(Take(), before) << "it did not start";
    }
}

}  // namespace
}  // namespace vt::test

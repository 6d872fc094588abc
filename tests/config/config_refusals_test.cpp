// What the configuration manager refuses, through keys and drag against the
// simulated sensor: the message shown, what stays on the clipboard, and a
// sensor and tree left as they were.
#include "config_window_fixture.h"

namespace vt::test {
namespace {

// Each row acts once and must then leave the sensor's slot table as it was before its row set
// began, the tree matching the sensor and no drag pending; the rows run first with free slots,
// then again after every slot has been filled.
TEST_F(ConfigWindowTest, RefusalsLeaveTheSensorAsItWas) {
    // Slot index 0 is configuration number 1, the seeded ungrouped Alpha, which the rows below
    // call the trigger-window configuration.
    UseTriggerWindow(0);
    // Ctrl plus the key (X cuts, C copies) on the numbered configuration, then Ctrl+V on the
    // target; number 5 is seeded slot 4 in sensor group 0, shown under Group(1), so pasting it
    // there returns it to its own group.
    const auto cutAndPaste = [&](int number, QTreeWidgetItem* target, int key) {
        Select(Config(number));
        Key(key, Qt::ControlModifier);
        Select(target);
        Key(Qt::Key_V, Qt::ControlModifier);
    };
    // messages holds string ids, turned into the texts the prompt should have shown, in order.
    struct Row {
        const char* what;
        std::function<void()> act;
        std::vector<int> messages;
        const char* clip;   // "", "cut", "copy"; null: not checked
        int cutMarked = 0;  // the configuration shown cut afterwards
    };
    // Five of 32 slots are used here: numbers 1 and 3 ungrouped, 5 and 6 under Group(1), 10 under
    // Group(2).
    const std::vector<Row> withFreeSlots = {
        {"a cut pasted onto its own group: dropped",
         [&] { cutAndPaste(5, Group(1), Qt::Key_X); },
         {6035},
         ""},
        {"an ungrouped cut onto no group: dropped", [&] { cutAndPaste(3, Root(), Qt::Key_X); }, {6035}, ""},
        {"an ungrouped trigger-window cut pasted onto a group",
         [&] { cutAndPaste(1, Group(2), Qt::Key_X); },
         {5999},
         ""},
        {"an ungrouped trigger-window copy pasted onto a group: kept",
         [&] { cutAndPaste(1, Group(2), Qt::Key_C); },
         {5999},
         "copy"},
        {"an ungrouped trigger-window configuration dragged onto a grouped one",
         [&] { Drag(Config(1), At(Config(10)), false); },
         {5999},
         ""},
        {"a configuration dropped on itself", [&] { Drag(Config(5), At(Config(5)), false); }, {}, ""},
        {"dragging a group", [&] { Drag(Group(1), At(Root()), false); }, {6033}, ""},
        {"Esc keeps a copy",
         [&] {
             // Escape after a copy leaves the clipboard as a copy; after a cut, in the next row,
             // it leaves it empty.
             Select(Config(6));
             Key(Qt::Key_C, Qt::ControlModifier);
             Key(Qt::Key_Escape);
         },
         {},
         "copy"},
        {"Esc drops a cut",
         [&] {
             Select(Config(6));
             Key(Qt::Key_X, Qt::ControlModifier);
             Key(Qt::Key_Escape);
         },
         {},
         ""},
    };
    // With all 32 slots used, the same cut onto its own group keeps the clipboard as a cut and
    // number 5 stays marked; the Ctrl-drag row leaves the clipboard unchecked.
    const std::vector<Row> allUsed = {
        {"a cut pasted onto its own group: kept",
         [&] { cutAndPaste(5, Group(1), Qt::Key_X); },
         {6035},
         "cut",
         5},
        {"a copy pasted", [&] { cutAndPaste(6, Root(), Qt::Key_C); }, {6036}, ""},
        {"a Ctrl-drag copy", [&] { Drag(Config(6), At(Root()), true); }, {6036}, nullptr},
    };
    const auto run = [&](const std::vector<Row>& rows) {
        // Taken once per set, so a row that changes the sensor also fails the comparison of every
        // later row.
        const std::string table = SlotTable();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            // Only the messages of this row are compared.
            prompt.clear();
            row.act();
            // An ASSERT returns from the lambda, so a row that never becomes idle ends the rest of
            // the set.
            ASSERT_TRUE(Idle());
            // Joined with "|", so count and order must match, and an empty id list expects no
            // message at all.
            EXPECT_EQ(Messages().join("|").toStdString(), Texts(row.messages).join("|").toStdString());
            if (row.clip) {
                EXPECT_EQ(!manager->clipboardFilled()  ? ""
                          : manager->clipboardIsCopy() ? "copy"
                                                       : "cut",
                          std::string(row.clip));
            }
            if (row.cutMarked) {
                // A configuration still shown cut has an icon that UncutIcon changes; Escape then
                // drops the mark before the next row.
                const int icon = CConfigTreeView::IconOf(Config(row.cutMarked));
                EXPECT_NE(UncutIcon(icon), icon);
                Key(Qt::Key_Escape);
            }
            // Each row starts with an empty clipboard, whatever the previous one left.
            manager->ClearClipboard();
            EXPECT_EQ(SlotTable(), table);
            EXPECT_TRUE(TreeMatchesSensor());
            EXPECT_FALSE(manager->tree()->dragging());
        }
    };
    run(withFreeSlots);
    FillAllSlots();
    run(allUsed);
}

}  // namespace
}  // namespace vt::test

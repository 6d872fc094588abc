// How keys move the current cell under each owner's rules.
#include "grid_fixture.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using GridKeysTest = GridTest;

// Sends one press and release through QTest to the grid widget itself, so each test goes through
// the grid's real key handling rather than calling a move method directly.
void Key(CGridCtrl& g, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&g, key, mods);
}

// The kItemChanging notice names the target cell (3, 0) while the focus cell still reads (2, 0),
// so a handler can see both the old and the new position during the call.
TEST_F(GridKeysTest, DownAndUpReportTheTargetBeforeMoving) {
    MakeGrid(6, 3, 1);
    Fill(1, 5);
    // Selecting column 1 puts the current cell in column 0; selecting column 2 or higher puts it
    // in column 2, as SetCellStateSelectedMovesTheCurrentCell shows.
    grid->SetCellState(2, 1, CellStateFlags::kSelected);  // current (2, 0)
    CCellID currentAtNotify;
    // Captures the focus cell at the moment the notice arrives; 0 is also the answer the grid gets
    // when there is no handler.
    recorder.answer = [&](const GridNotifyRecord&) {
        currentAtNotify = grid->GetFocusCell();
        return 0;
    };
    Key(*grid, Qt::Key_Down);
    ASSERT_EQ(recorder.Count(GridNotifyCode::kItemChanging), 1);
    EXPECT_EQ(recorder.Last(GridNotifyCode::kItemChanging)->row, 3);
    EXPECT_EQ(recorder.Last(GridNotifyCode::kItemChanging)->col, 0);
    EXPECT_EQ(currentAtNotify, CCellID(2, 0));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 0));
    Key(*grid, Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 0));
    // Keys never select.
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
}

// Row 3 and column 1 are zero-sized, so each move steps over them: Down from row 2 lands on row 4,
// and Right from column 0 lands on column 2.
TEST_F(GridKeysTest, ZeroSizedRowsAndColumnsAreSkipped) {
    MakeGrid(6, 4, 1);
    Fill(1, 5);
    grid->SetRowHeight(3, 0);
    grid->SetColumnWidth(1, 0);
    grid->SetCellState(2, 0, CellStateFlags::kSelected);  // current (2, 0)
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 0));
    Key(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 2));
    Key(*grid, Qt::Key_Left);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(4, 0));
    Key(*grid, Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 0));
    Key(*grid, Qt::Key_Up);
    // Row 0 is the fixed header, so this second Up leaves the current cell on row 1.
    Key(*grid, Qt::Key_Up);  // not into the header
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 0));
    // Left and Right only notify nothing.
    EXPECT_EQ(recorder.Count(GridNotifyCode::kItemChanging), 3);
}

// Rows 1 and 2 hold text, but row 3 is empty, so the cell stays put even though the owner is still
// told once about the attempted move.
TEST_F(GridKeysTest, CurrentCellMovesOnlyOntoText) {
    MakeGrid(5, 3, 1);
    Fill(1, 2);
    grid->SetCellState(2, 0, CellStateFlags::kSelected);
    Key(*grid, Qt::Key_Down);  // row 3 is empty
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 0));
    EXPECT_EQ(recorder.Count(GridNotifyCode::kItemChanging), 1);
}

// This owner role moves four rows per key: 1→5→9. With 13 rows (0..12), 9+4=13 is out of range, so
// that press neither moves nor notifies, leaving the count at 2.
TEST_F(GridKeysTest, SavedConnectionsMoveByFourRows) {
    MakeGrid(13, 1, 1);
    Fill(1, 12);
    grid->m_OwnerRole = GridOwnerRole::SavedConnections;
    grid->SetCellState(1, 0, CellStateFlags::kSelected);
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(5, 0));
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(9, 0));
    Key(*grid, Qt::Key_Down);  // 13 is past the end
    EXPECT_EQ(grid->GetFocusCell(), CCellID(9, 0));
    EXPECT_EQ(recorder.Count(GridNotifyCode::kItemChanging), 2);
    Key(*grid, Qt::Key_Up);
    Key(*grid, Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 0));
    Key(*grid, Qt::Key_Up);  // row -3: stop
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 0));
}

// In this role Right jumps to the last column (3) and Left from column 3 jumps to column 0. Right
// from column 3 and Left from column 2 leave the cell where it is.
TEST_F(GridKeysTest, ServiceReportJumpsToTheLastColumnAndBack) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {{1, Qt::Key_Right, 3},
                 {0, Qt::Key_Right, 3},
                 {3, Qt::Key_Right, 3},
                 {3, Qt::Key_Left, 0},
                 {2, Qt::Key_Left, 2}};
    for (const Case& c : cases) {
        MakeGrid(4, 4, 1);
        Fill(1, 3);
        grid->m_OwnerRole = GridOwnerRole::ServiceReport;
        grid->SetCellState(2, c.from, CellStateFlags::kSelected);  // current (2, 0) or (2, 2)
        // Clearing the state again removes the selection but keeps the current cell that the first
        // call set.
        grid->SetCellState(2, c.from, 0);
        if (c.from == 1 || c.from == 3) {
            // Reach the odd columns through the keys themselves.
            if (c.from == 3) Key(*grid, Qt::Key_Right);
            // Column 1 cannot be reached under ServiceReport, because its Right jumps straight to
            // 3. The role is switched briefly so that one Right step goes from 0 to 1.
            if (c.from == 1) {
                grid->m_OwnerRole = GridOwnerRole::Other;
                Key(*grid, Qt::Key_Right);
                grid->m_OwnerRole = GridOwnerRole::ServiceReport;
            }
        }
        // Checks that setup reached the intended start column before the key under test is judged.
        ASSERT_EQ(grid->GetFocusCell(), CCellID(2, c.from)) << c.from;
        Key(*grid, c.key);
        EXPECT_EQ(grid->GetFocusCell(), CCellID(2, c.to)) << c.from << " " << c.key;
    }
}

TEST_F(GridKeysTest, BusyOrEmptyCurrentTextMovesNothing) {
    MakeGrid(5, 2, 1);
    Fill(1, 4);
    grid->SetCellState(2, 0, CellStateFlags::kSelected);
    bool busy = true;
    // The lambda reads busy by reference, so changing the local variable below changes what the
    // grid sees on the next key.
    grid->SetBusyQuery([&] { return busy; });
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 0));
    busy = false;
    grid->SetCellText(2, 0, QString());
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 0));
    // Neither the busy refusal nor the empty-text refusal sends a notice.
    EXPECT_EQ(recorder.Count(GridNotifyCode::kItemChanging), 0);
    // The function-test grid moves from and onto empty cells.
    grid->m_OwnerRole = GridOwnerRole::FunctionTest;
    grid->SetCellText(3, 0, QString());
    Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 0));
}

TEST_F(GridKeysTest, TabWrapsRowsBothWays) {
    MakeGrid(5, 3, 1);
    Fill(1, 4);
    grid->SetCellState(2, 2, CellStateFlags::kSelected);  // current (2, 2), the last column
    // Tab from the last column wraps to column 0 of the next row and returns true.
    EXPECT_TRUE(grid->HandleKey(GridKey::kTab, false));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(3, 0));
    // With the second argument true, Tab goes backwards, wrapping from (3, 0) to the last column
    // of row 2.
    EXPECT_TRUE(grid->HandleKey(GridKey::kTab, true));
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 2));
    // A Tab that does not wrap also goes on to the default handling.
    EXPECT_FALSE(grid->HandleKey(GridKey::kTab, true));
    // A backward step within the row still moves the cell, from (2, 2) to (2, 1).
    EXPECT_EQ(grid->GetFocusCell(), CCellID(2, 1));
}

TEST_F(GridKeysTest, TabMovesTheFocusFirstWhenThereIsSomewhereToGo) {
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // The grid and edit get the dialog as parent through the layout, so the stack-held dialog
    // deletes them.
    auto* g = new CGridCtrl(5, 3, 1, 0);
    auto* edit = new QLineEdit;
    layout->addWidget(g);
    layout->addWidget(edit);
    dialog.resize(300, 300);
    dialog.show();
    dialog.activateWindow();
    g->SetCellText(2, 0, QStringLiteral("a"));
    g->SetCellText(2, 1, QStringLiteral("b"));
    // Selecting column 1 makes (2, 0) current, and it is still (2, 0) after the Tab.
    g->SetCellState(2, 1, CellStateFlags::kSelected);
    g->setFocus();
    // Lets show, activation and setFocus take effect before focus is checked.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(g->GetFocusCell(), CCellID(2, 0));
}

TEST_F(GridKeysTest, KeysScrollTheTargetIntoView) {
    MakeGrid(31, 2, 1);
    Fill(1, 30);
    grid->SetCellState(9, 0, CellStateFlags::kSelected);
    // Twelve Downs from row 9 reach row 21, which lies past the first screen of 20-pixel rows, so
    // the grid must scroll to show it.
    for (int i = 0; i < 12; ++i) Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(21, 0));
    EXPECT_TRUE(grid->IsCellVisible(21, 0));
    GridRect rect;
    ASSERT_TRUE(grid->GetCellRect(21, 0, &rect));
    EXPECT_LE(rect.bottom, grid->viewport()->height());
    // Twenty Ups reach row 1, the first scrollable row, and the vertical position returns to 0.
    for (int i = 0; i < 20; ++i) Key(*grid, Qt::Key_Up);
    EXPECT_EQ(grid->GetFocusCell(), CCellID(1, 0));
    EXPECT_EQ(grid->GetScrollPos32(1), 0);
}

}  // namespace

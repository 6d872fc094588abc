// The EtherNet/IP dialog: its grid filled from the stored text and stored
// back, the row checks, Add, Del, Up and Down, and the length on OK.
#include "settings_fixture.h"

#include <QMenu>

#include "controls/grid_ctrl.h"
#include "settings/ethernet_dialog.h"

namespace {

// Opens the settings dialog on its EtherNet/IP page and reaches into that page's grid. Row 0 of
// the grid is the header, and each row after it is one segment: its number, its offset and its
// length.
class EthernetFixture : public SettingsFixture {
protected:
    CGlobalEthernetSettings& Eth() {
        CGlobalEthernetSettings& e = *dialog().processPage()->ethernet();
        return e;
    }
    // OnInitDialog fills the grid and the size text from the stored records, so every Cell read
    // must come after OpenEthernet.
    void OpenEthernet() {
        Open();
        Eth().OnInitDialog();
        Eth().show();
    }
    QString Cell(int row, int col) { return Eth().grid()->GetCellText(row, col); }
    // Types into a cell as an edit would leave it, and marks the row edited.
    void EditRow(int row, const QString& offset, const QString& length) {
        Eth().grid()->SetCellText(row, 1, offset);
        Eth().grid()->SetCellText(row, 2, length);
        // The old selection is cleared first so that OnEdit acts on this row alone, not on a range
        // left from an earlier step.
        Eth().grid()->ClearSelectedRange();
        Eth().grid()->SelectCellRange(row, 0, row, 2, true, true);
        Eth().OnEdit();
    }
};

// The stored text "10#20#30#40" holds offset and length pairs, so it gives two segment rows under
// the header; the size is their lengths added, 20 + 40 = 60.
TEST_F(EthernetFixture, FillsTwoRowsAndStoresThemUnchanged) {
    OpenEthernet();
    ASSERT_EQ(Eth().grid()->GetRowCount(), 3);
    EXPECT_EQ(Cell(1, 0), "1");
    EXPECT_EQ(Cell(1, 1), "10");
    EXPECT_EQ(Cell(1, 2), "20");
    EXPECT_EQ(Cell(2, 1), "30");
    EXPECT_EQ(Cell(2, 2), "40");
    EXPECT_EQ(Eth().sizeEdit()->text(), QStringLiteral("60 %1").arg(Text(7846)));
    SaveScreenshot(Eth(), "ethernet_settings");
    Eth().accept();
    // Accept joins the cells back in grid order with '#' and stores the segment count beside the
    // text.
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.AssemblySegments.view(), "10#20#30#40");
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.NumberOfAssemblySegments, 2);
}

TEST_F(EthernetFixture, RowChecksRefuseWithTheirMessage) {
    struct Case {
        const char* offset;
        const char* length;
        // The message each case expects from RowCheck, or 0 where the row passes, as 449 + 1 does.
        int message;  // 0: passes
    } cases[] = {
        {"449", "1", 0}, {"450", "0", 9940}, {"0", "410", 0}, {"0", "451", 9941}, {"300", "200", 9942}};
    for (const Case& c : cases) {
        OpenEthernet();
        EditRow(1, c.offset, c.length);
        prompt.clear();
        EXPECT_EQ(Eth().RowCheck(), c.message == 0) << c.offset << "/" << c.length;
        EXPECT_EQ(Messages(), c.message ? QStringList{Text(c.message)} : QStringList{}) << c.offset;
        // Cancel and Escape close the dialog, so each case reopens it on the stored segments
        // rather than on the last case's edits.
        Eth().Cancel();
        dialog().OnEscape();
    }
}

TEST_F(EthernetFixture, ThirdControlByteOverTheLimitIsRefused) {
    OpenEthernet();
    EditRow(1, "0", "200");
    // 200 + 249 gives 449 bytes, and the first control byte makes 450. The second is then refused
    // and stays unchecked.
    EditRow(2, "200", "249");  // 449 bytes
    ASSERT_TRUE(Eth().RowCheck());
    Eth().controlByte(0)->click();
    EXPECT_TRUE(Eth().controlByte(0)->isChecked());  // 450
    prompt.clear();
    Eth().controlByte(1)->click();
    EXPECT_EQ(Messages(), QStringList{Text(9943)});
    EXPECT_FALSE(Eth().controlByte(1)->isChecked());
}

TEST_F(EthernetFixture, AddDelUpDownAndTheOnlySegment) {
    OpenEthernet();
    // Add is switched on by hand before OnAdd is called.
    Eth().button(CGlobalEthernetSettings::kAdd)->setEnabled(true);
    Eth().OnAdd();
    ASSERT_EQ(Eth().grid()->GetRowCount(), 4);
    EXPECT_EQ(Cell(3, 0), "3");
    EXPECT_EQ(Cell(3, 1), "0");
    // The menu's Add inserts before the selected row.
    Eth().grid()->ClearSelectedRange();
    Eth().grid()->SelectCellRange(2, 0, 2, 2, true, true);
    // With true, Add inserts before the selected row 2, so the old row 2 moves to row 3 and is
    // renumbered 3.
    Eth().OnAdd(true);
    EXPECT_EQ(Cell(2, 1), "0");
    EXPECT_EQ(Cell(3, 1), "30");
    EXPECT_EQ(Cell(3, 0), "3");
    // Up moves the selected row and renumbers.
    Eth().grid()->ClearSelectedRange();
    Eth().grid()->SelectCellRange(3, 0, 3, 2, true, true);
    Eth().OnMove(-1);
    EXPECT_EQ(Cell(2, 1), "30");
    EXPECT_EQ(Cell(2, 0), "2");
    Eth().OnMove(1);
    EXPECT_EQ(Cell(3, 1), "30");
    // Delete down to one segment; the last one stays.
    for (int n = 0; n < 3; ++n) {
        Eth().grid()->ClearSelectedRange();
        Eth().grid()->SelectCellRange(1, 0, 1, 2, true, true);
        Eth().OnDel();
    }
    EXPECT_EQ(Eth().grid()->GetRowCount(), 2);
    prompt.clear();
    Eth().grid()->SelectCellRange(1, 0, 1, 2, true, true);
    Eth().OnDel();
    EXPECT_EQ(Messages(), QStringList{Text(9944)});
    EXPECT_EQ(Eth().grid()->GetRowCount(), 2);
}

// Edit opens the selected row's cell again; the size text follows the rows and the control bytes.
TEST_F(EthernetFixture, EditReopensACellAndTheSizeFollows) {
    OpenEthernet();
    Eth().grid()->ClearSelectedRange();
    Eth().grid()->SelectCellRange(2, 0, 2, 2, true, true);
    Eth().OnEdit();
    EXPECT_EQ(Eth().editedCell().row, 2);
    EXPECT_EQ(Eth().editedCell().col, 1);
    // "060" is read back as 60. Lengths 20 + 60 plus one control byte give the expected size of
    // 81.
    Eth().grid()->SetCellText(2, 2, "060");
    Eth().controlByte(0)->click();
    EXPECT_TRUE(Eth().controlByte(0)->isChecked());
    EXPECT_EQ(Eth().sizeEdit()->text(), QStringLiteral("81 %1").arg(Text(7846)));
    EXPECT_EQ(Cell(2, 2), "60");
    Eth().accept();
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.AssemblySegments.view(), "10#20#30#60");
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.UseAnswerControleByte, 1);
}

TEST_F(EthernetFixture, LengthIsCheckedOnOkAndEscapeStoresNothing) {
    // Each length is refused with 9945 on OK; the dialog stays open and the stored 32 is kept.
    for (const char* length : {"0", "451", "999"}) {
        OpenEthernet();
        Eth().lengthEdit()->setText(length);
        prompt.clear();
        Eth().accept();
        EXPECT_EQ(Messages(), QStringList{Text(9945)}) << length;
        EXPECT_TRUE(Eth().isVisible());
        EXPECT_EQ(state().m_SensorGlobalRecords.procIf.ConsumingAssemblyLength, 32);
        Eth().Cancel();
        dialog().OnEscape();
    }
    OpenEthernet();
    Eth().lengthEdit()->setText("64");
    // Cancel drops the typed 64.
    Eth().Cancel();
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.ConsumingAssemblyLength, 32);
}

TEST_F(EthernetFixture, SegmentCountFromTheSensorIsClamped) {
    // The huge count is packed as though the sensor sent it. The grid then shows 451 rows, which
    // is the header plus 450 segments.
    state().m_SensorGlobalRecords.procIf.NumberOfAssemblySegments = 1000000;
    ASSERT_EQ(PackGlobalRecords(state()), 0);
    OpenEthernet();
    EXPECT_EQ(Eth().grid()->GetRowCount(), 451);
}

}  // namespace

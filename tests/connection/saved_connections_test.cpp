// Saved connections: the grid's four rows per connection, save with its
// replace questions and limit, delete by any of a connection's rows.
// The shared records name a member "slots": before any Qt header.
#include "core/misc_checks.h"

#include "connection_fixture.h"

namespace {

// Fixture over ConnectionTest whose helpers start each test with nothing listed, pick one grid row
// and read a row's first-column text.
class SavedConnections : public ConnectionTest {
protected:
    // Only the connections a test writes (start-up stored a default one).
    void startEmpty() {
        // Storage, the settings' last connection and the window's copy are all cleared, and only
        // then is the list rebuilt; without RefreshList the grid would still show the default
        // connection.
        window->settings().DeleteConnection(text(1040));
        window->settings().WriteLastConnection({});
        window->setLastConnection({});
        panel().RefreshList();
    }
    void select(int row) {
        // Clearing first leaves exactly one selected cell, so the panel acts on that row alone.
        panel().grid()->ClearSelection();
        panel().grid()->SetCellState(row, 0, CellStateFlags::kSelected);
    }
    QString cell(int row) { return panel().grid()->GetCellText(row, 0); }
};

// The listing is in name order: "Label" is stored second but fills rows 1 to 4, "Press" 5 to 8 and
// "Spare" 9 to 12.
TEST_F(SavedConnections, EachConnectionTakesFourRowsAndAFourthInsertsRows) {
    startEmpty();
    store(conn("Press", "192.168.0.10"));
    store(conn("Label", "", "00:0A:3C:00:00:02", "ON", "255.255.255.0"));
    store(conn("Spare", "10.0.0.7"));
    store(SavedConnection{"Ghost", "", "-", "-", "", "OFF", "8080", ""});
    panel().RefreshList();
    // Three listed connections give 15 rows, and row 13 after the third block stays empty; "Ghost"
    // has "-" as its MAC and no address, so it takes no block.
    EXPECT_EQ(panel().grid()->GetRowCount(), 15);
    EXPECT_EQ(cell(1), "Label");
    EXPECT_EQ(cell(2), "    " + text(8707) + ": Hall");
    EXPECT_EQ(cell(3), text(8711) + " DHCP");
    EXPECT_EQ(cell(4), text(8712) + " 00:0A:3C:00:00:02");
    EXPECT_EQ(cell(5), "Press");
    EXPECT_EQ(cell(7), text(8711) + " 192.168.0.10 [8080]");
    EXPECT_EQ(cell(9), "Spare");
    EXPECT_EQ(cell(13), "") << "a connection without MAC and address is not listed";
    panel().SelectConnection("Press");
    SaveScreenshot(panel(), "connection_panel");

    // "Zeta" sorts last, so it takes the empty row 13, and the count grows by one block of four,
    // from 15 to 19.
    store(conn("Zeta", "10.0.0.8"));
    panel().RefreshList();
    EXPECT_EQ(cell(13), "Zeta");
    EXPECT_EQ(panel().grid()->GetRowCount(), 19);
}

TEST_F(SavedConnections, SavingAddsReplacesOrKeepsByTheAnswer) {
    startEmpty();
    // 0 means stored; a first save of a new name and address raises no question.
    ASSERT_EQ(panel().SaveConnection(conn("Press", "192.168.0.10")), 0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(storedNames(), QStringList{"Press"});
    QString last;
    window->settings().ReadLastConnection(last);
    EXPECT_EQ(last, "Press") << "every save sets the last connection";

    struct Case {
        SavedConnection c;
        QString question;
        QMessageBox::StandardButton answer;
        int result;
        QStringList names;
    };
    const QString sameAddress = text(8708) + ' ' + text(8709);
    // The cases run in order on one store: the Yes in the third case replaces "Press" by "Other",
    // so the fourth case meets the same name and asks text(8710).
    const Case cases[] = {
        // Same name, other address.
        {conn("Press", "192.168.0.11"), text(8710), QMessageBox::No, -1, {"Press"}},
        // Same address written with leading zeros, other name.
        {conn("Other", "192.168.000.010"), sameAddress, QMessageBox::No, -1, {"Press"}},
        {conn("Other", "192.168.000.010"), sameAddress, QMessageBox::Yes, 0, {"Other"}},
        {conn("Other", "192.168.0.12"), text(8710), QMessageBox::Yes, 0, {"Other"}},
    };
    for (const Case& k : cases) {
        // Clearing makes messages() hold only this save's question, and the queued answer is the
        // reply to it.
        prompt.clear();
        prompt.queueAnswer(k.answer);
        // -1 when the answer is No; storedNames() then still shows the earlier connection.
        EXPECT_EQ(panel().SaveConnection(k.c), k.result) << k.c.name.toStdString();
        EXPECT_EQ(messages(), QStringList{k.question}) << k.c.name.toStdString();
        // Enter keeps the saved connection.
        EXPECT_EQ(prompt.messages().value(0).defaultButton, QMessageBox::No);
        EXPECT_EQ(storedNames(), k.names);
        // The busy flag must be back to 0 whether the save was kept or refused.
        EXPECT_EQ(state().m_bBusy, 0);
    }
    SavedConnection stored;
    // The fourth case's Yes left "Other" with its last address, read straight from the settings.
    window->settings().ReadConnection("\\Connections\\Other", stored);
    EXPECT_EQ(stored.ipAddress, "192.168.0.12");
    EXPECT_EQ(cell(1), "Other");
}

// Every name the name check allows is stored as it was given and comes back
// at the next start, listed, selectable and deletable: "/" and "\\" are no
// key separators there.
TEST_F(SavedConnections, AnyNameTheCheckAllowsComesBackAtTheNextStart) {
    startEmpty();
    const QStringList names = {"Line 3/Press",  "Hall\\West",  "a/b\\c/", "50% duty", "a%2Fb",
                               "Prüfstand Süd", "Łódź Ĉambro", "倉庫 3",  "x=y;z",    "[Hall] #1 \"Gate\""};
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_EQ(CMisc::ValidateSensorName(names[i].toStdU16String()), 0) << names[i].toStdString();
        ASSERT_EQ(panel().SaveConnection(conn(names[i], QStringLiteral("10.0.0.%1").arg(i + 1))), 0);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // The next start, on the same settings file.
    window.reset();
    SetUp();
    QStringList listed;
    for (int row = 1; row < panel().grid()->GetRowCount(); row += 4)
        if (!cell(row).isEmpty()) listed << cell(row);
    QStringList expected = names;
    // Only the set of names is compared, so both lists are sorted.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(window->lastConnection(), names.last());
    ASSERT_NE(panel().SelectedConnection(), nullptr) << "the last saved is preselected";
    EXPECT_EQ(panel().SelectedConnection()->name, names.last());
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(panel().SelectConnection(names[i])) << names[i].toStdString();
        EXPECT_EQ(panel().SelectedConnectionAddress(), QStringLiteral("10.0.0.%1").arg(i + 1));
    }
    ASSERT_TRUE(panel().SelectConnection("Line 3/Press"));
    panel().DeleteSelectedConnection();
    EXPECT_FALSE(storedNames().contains("Line 3/Press"));
    EXPECT_EQ(storedNames().size(), names.size() - 1);
}

TEST_F(SavedConnections, AReplaceTakesExactlyTheConnectionTheSearchNamed) {
    startEmpty();
    store(conn("A", "10.0.0.5"));
    store(conn("B", "010.0.0.1"));
    panel().RefreshList();
    // "10.0.0.1" is B's address: B goes, A stays, and the new one is stored.
    prompt.queueAnswer(QMessageBox::Yes);
    ASSERT_EQ(panel().SaveConnection(conn("C", "10.0.0.1")), 0);
    EXPECT_EQ(storedNames(), (QStringList{"A", "C"}));
}

TEST_F(SavedConnections, ConnectionsWithoutAddressAreToldApartByMac) {
    startEmpty();
    // Both have no address, so only their MACs tell them apart.
    ASSERT_EQ(panel().SaveConnection(conn("Dhcp1", "", "00:0A:3C:00:00:0A", "ON")), 0);
    ASSERT_EQ(panel().SaveConnection(conn("Dhcp2", "", "00:0A:3C:00:00:0B", "ON")), 0);
    EXPECT_TRUE(messages().isEmpty()) << "two sensors without an address are no match";
    EXPECT_EQ(storedNames(), (QStringList{"Dhcp1", "Dhcp2"}));
    prompt.queueAnswer(QMessageBox::Yes);
    // The lowercase MAC still matches Dhcp1's uppercase one, so the Yes replaces Dhcp1.
    ASSERT_EQ(panel().SaveConnection(conn("Renamed", "", "00:0a:3c:00:00:0a", "ON")), 0);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(storedNames(), (QStringList{"Dhcp2", "Renamed"}));
}

TEST_F(SavedConnections, TheLimitRefusesANewConnectionPast128ButNotAReplace) {
    startEmpty();
    {
        QSettings s(lib.settingsFile(), QSettings::IniFormat);
        for (int i = 0; i < 127; ++i) {
            const QString g = QStringLiteral("Connections/S%1/").arg(i, 3, 10, QLatin1Char('0'));
            s.setValue(g + "IPAddress", QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + 1));
            s.setValue(g + "XMLPort", "8080");
        }
    }
    // With 127 stored the 128th is taken (the count is checked before it is added).
    EXPECT_EQ(panel().SaveConnection(conn("N128", "10.1.0.1")), 0);
    EXPECT_EQ(storedNames().size(), 128);
    // The 129th new name is refused with error -14021 and nothing is stored.
    EXPECT_EQ(panel().SaveConnection(conn("N129", "10.1.0.2")), -1);
    EXPECT_EQ(messages(), QStringList{errorText(-14021)});
    EXPECT_EQ(state().m_bBusy, 0) << "busy is cleared on the refusal";
    EXPECT_EQ(storedNames().size(), 128);
    prompt.clear();
    prompt.queueAnswer(QMessageBox::Yes);
    // The same name with a Yes replaces an entry, so the count stays at 128 and the limit does not
    // apply.
    EXPECT_EQ(panel().SaveConnection(conn("N128", "10.1.0.3")), 0) << "a replace keeps the count";
}

TEST_F(SavedConnections, DeleteActsOnTheConnectionOfAnyOfItsRows) {
    // Rows 5 to 8 are B's block, so each offset selects B through a different one of its four
    // rows.
    for (int offset = 0; offset < 4; ++offset) {
        startEmpty();
        // startEmpty removes only the default connection, so A, B and C left by the previous round
        // are deleted here.
        for (const char* name : {"A", "B", "C"}) window->settings().DeleteConnection(name);
        store(conn("A", "10.0.0.1"));
        store(conn("B", "10.0.0.2"));
        store(conn("C", "10.0.0.3"));
        panel().RefreshList();
        select(5 + offset);
        prompt.clear();
        panel().DeleteSelectedConnection();
        EXPECT_EQ(messages(), QStringList{text(6011)});
        EXPECT_EQ(prompt.messages().value(0).defaultButton, QMessageBox::No);  // Enter keeps it
        EXPECT_EQ(storedNames(), (QStringList{"A", "C"})) << "row offset " << offset;
        EXPECT_EQ(cell(1), "A");
        EXPECT_EQ(cell(5), "C");
        // After the delete, C moves up to rows 5 to 8, row 9 is empty, and the row count stays 15
        // as it was with three connections.
        EXPECT_EQ(cell(9), "");
        EXPECT_EQ(panel().grid()->GetRowCount(), 15);
    }
    // No: nothing goes.
    select(1);
    prompt.queueAnswer(QMessageBox::No);
    panel().DeleteSelectedConnection();
    EXPECT_EQ(storedNames(), (QStringList{"A", "C"}));
}

TEST_F(SavedConnections, DeletingTheLastConnectionEmptiesItAndDisablesConnect) {
    startEmpty();
    ASSERT_EQ(panel().SaveConnection(conn("Press", "192.168.1.20")), 0);
    ASSERT_EQ(window->lastConnection(), "Press");
    ASSERT_TRUE(panel().SelectConnection("Press"));
    // The Delete key leads to the same confirmation, text(6011), as DeleteSelectedConnection.
    QTest::keyClick(panel().grid(), Qt::Key_Delete);
    EXPECT_EQ(messages(), QStringList{text(6011)});
    // Seeding "x" shows that ReadLastConnection really wrote an empty name rather than leaving the
    // string unchanged.
    QString last = "x";
    window->settings().ReadLastConnection(last);
    EXPECT_EQ(last, "");
    EXPECT_EQ(window->lastConnection(), "");
    EXPECT_FALSE(button(1015)->isEnabled());
    EXPECT_FALSE(window->action(5000)->isEnabled());
    EXPECT_TRUE(storedNames().isEmpty());
}

}  // namespace

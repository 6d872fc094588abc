// The global settings dialog and its general, process-interface and network
// pages, driven through their controls.
#include "settings_fixture.h"

#include "real_click.h"
#include "settings/interface_dialogs.h"

namespace {

using Ids = CGlobalNetworkSettings;

TEST_F(SettingsFixture, OpensWithTheRecord) {
    Open();
    EXPECT_EQ(network().field(Ids::kIpIds[3])->text(), "9");
    EXPECT_EQ(network().field(Ids::kMaskIds[1])->text(), "255");
    EXPECT_EQ(network().field(Ids::kXmlPortId)->text(), "8080");
    EXPECT_EQ(network().field(Ids::kMacId)->text(), "00:0A:3C:00:00:07");
    EXPECT_TRUE(network().dhcpOff()->isChecked());
    EXPECT_EQ(dialog().generalPage()->failResultsEdit()->text(), "25");
    // A stored interface type of 0 shows as index 0. A protocol version of 2 shows as index 1.
    // m_nOpenDialog reads 4 while the dialog is open.
    EXPECT_EQ(dialog().processPage()->interfaceType()->currentIndex(), 0);
    EXPECT_EQ(dialog().processPage()->protocolVersion()->currentIndex(), 1);
    EXPECT_EQ(state().m_nOpenDialog, 4);
    SaveScreenshot(dialog(), "global_settings_general");
    // Pages 1 and 2 are selected only to save screenshots of the process and network tabs.
    dialog().tabs()->SelectPage(1);
    SaveScreenshot(dialog(), "global_settings_process");
    dialog().tabs()->SelectPage(2);
    SaveScreenshot(dialog(), "global_settings_network");
}

// Each field check: the code, and whether the text stays marked red or the
// last accepted value returns.
TEST_F(SettingsFixture, NetworkFieldChecks) {
    struct Case {
        int id;
        const char* text;
        int code;           // 0: passes
        const char* shown;  // what the field holds afterwards
        bool red;
    } cases[] = {
        {Ids::kIpIds[0], "256", -14210, "256", true},
        {Ids::kIpIds[1], "", -14210, "20", false},
        {Ids::kMaskIds[2], "x", -14211, "x", true},
        {Ids::kMaskIds[3], "", -14211, "0", false},
        {Ids::kGatewayIds[0], "300", -14212, "300", true},
        {Ids::kXmlPortId, "1023", -14213, "1023", true},
        {Ids::kVideoPortId, "65536", -14213, "65536", true},
        {Ids::kVideoPortId, "", -14213, "50002", false},
        {Ids::kXmlPortId, "1024", 0, "1024", false},
        {Ids::kVideoPortId, "65535", 0, "65535", false},
        {Ids::kIpIds[2], "0", 0, "0", false},
    };
    for (const Case& c : cases) {
        // Each case opens the dialog fresh and closes it with Escape, so no typed value carries
        // into the next case.
        Open();
        QLineEdit* f = network().field(c.id);
        Type(f, c.text);
        // ValidateFields(-1) runs the same check a focus move runs. It returns whether every field
        // passed.
        const bool passed = network().ValidateFields(-1);
        EXPECT_EQ(passed, c.code == 0) << c.id << " " << c.text;
        if (c.code != 0) {
            ASSERT_EQ(Messages().size(), 1) << c.id;
            EXPECT_TRUE(Messages()[0].contains(ErrorText(c.code))) << c.id;
        }
        EXPECT_EQ(f->text(), c.shown) << c.id;
        // badFieldId() names the field marked red. It must match this field only when the case
        // expects a red mark.
        EXPECT_EQ(network().badFieldId() == c.id, c.red) << c.id;
        if (c.red) {
            // Typing takes the red mark away.
            QTest::keyClick(f, Qt::Key_Backspace);
            EXPECT_EQ(network().badFieldId(), 0);
        }
        dialog().OnEscape();
    }
}

// The tab change itself runs the network check: no ValidateFields call is made. Its failure keeps
// both the tab widget and the bar on tab 2.
TEST_F(SettingsFixture, FailedNetworkCheckKeepsTheNetworkTab) {
    Open();
    dialog().tabs()->SelectPage(2);
    Type(network().field(Ids::kIpIds[0]), "300");
    dialog().tabs()->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(dialog().tabs()->currentTab(), 2);
    EXPECT_EQ(dialog().tabs()->tabBar()->currentIndex(), 2);
}

// While busy, the tab bar index change is undone and tab 0 stays current.
TEST_F(SettingsFixture, TabsStayWhileBusyAndTheGeneralMarkBringsTabZeroBack) {
    Open();
    state().m_bBusy = 1;
    dialog().tabs()->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(dialog().tabs()->currentTab(), 0);
    state().m_bBusy = 0;
    // 101 is out of range, so the check fails. The tab click that follows again leaves tab 0
    // current, and no error mark stays set.
    Type(dialog().generalPage()->failResultsEdit(), "101");
    EXPECT_FALSE(dialog().generalPage()->CheckFailResults());
    dialog().tabs()->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(dialog().tabs()->currentTab(), 0);
    EXPECT_FALSE(dialog().generalPage()->errorMark());
}

TEST_F(SettingsFixture, FailResultsBounds) {
    Open();
    CGlobalSettings* general = dialog().generalPage();
    // Both bounds just outside 1..100 show 6014 and put back the last value, 25.
    for (const char* text : {"0", "101"}) {
        prompt.clear();
        Type(general->failResultsEdit(), text);
        EXPECT_FALSE(general->CheckFailResults()) << text;
        EXPECT_EQ(Messages(), QStringList{Text(6014)}) << text;
        EXPECT_EQ(general->failResultsEdit()->text(), "25") << text;
    }
    for (const char* text : {"1", "100"}) {
        Type(general->failResultsEdit(), text);
        EXPECT_TRUE(general->CheckFailResults()) << text;
    }
    // Store copies the last value that passed, 100, into the record.
    general->Store();
    EXPECT_EQ(state().m_SensorGlobalRecords.general.FailResultsToSave, 100);
}

// "Failed results to save" typed out of range, then another tab clicked:
// 6014, and the General tab is back with the last value selected for typing
// over; a second click on the tab then goes (the value is sound again). A
// value in range lets the first click change the tab.
TEST_F(SettingsFixture, ClickingAnotherTabWithFailResultsOutOfRangeBringsGeneralBack) {
    struct Case {
        const char* typed;
        int tab;
        bool refused;
    } cases[] = {{"0", 1, true}, {"101", 2, true}, {"", 1, true}, {"100", 1, false}, {"1", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "', tab " + std::to_string(c.tab));
        // Each case uses real clicks and key presses on an active window, so the focus and tab bar
        // events run as they would for a user.
        Open();
        dialog().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog(), 5000));
        CGlobalSettings* general = dialog().generalPage();
        QLineEdit* edit = general->failResultsEdit();
        ClickAt(*edit);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        // End plus three Backspaces clears the two-digit "25" before the case's text is typed. The
        // empty case types nothing and is refused as well.
        PressKey(Qt::Key_End);
        for (int i = 0; i < 3; ++i) PressKey(Qt::Key_Backspace);
        PressKeys(c.typed);
        QTabBar* bar = dialog().tabs()->tabBar();
        // The click lands on the centre of the target tab's rectangle.
        ClickAt(*bar, bar->tabRect(c.tab).center());
        if (!c.refused) {
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            EXPECT_EQ(dialog().tabs()->currentTab(), c.tab);
            EXPECT_TRUE(dialog().tabs()->page(c.tab)->isVisible());
            EXPECT_FALSE(general->isVisible());
            general->Store();
            EXPECT_EQ(state().m_SensorGlobalRecords.general.FailResultsToSave, QString(c.typed).toInt());
            dialog().OnEscape();
            continue;
        }
        EXPECT_EQ(Messages(), QStringList{Text(6014)});
        EXPECT_EQ(dialog().tabs()->currentTab(), 0);
        EXPECT_EQ(bar->currentIndex(), 0);
        EXPECT_TRUE(general->isVisible());
        EXPECT_FALSE(dialog().tabs()->page(c.tab)->isVisible());
        EXPECT_EQ(edit->text(), "25");
        EXPECT_EQ(QApplication::focusWidget(), edit);
        // The restored "25" is fully selected, so the next keys replace it rather than add to it.
        EXPECT_EQ(edit->selectedText(), "25");
        SaveScreenshot(dialog(), "global_settings_fail_results_refused");
        // Typed over, the value is checked as sound and the tab changes.
        prompt.clear();
        // "40" replaces the selected "25" and lies in range, so the second click changes the tab.
        PressKeys("40");
        ClickAt(*bar, bar->tabRect(c.tab).center());
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        EXPECT_EQ(dialog().tabs()->currentTab(), c.tab);
        EXPECT_TRUE(dialog().tabs()->page(c.tab)->isVisible());
        general->Store();
        EXPECT_EQ(state().m_SensorGlobalRecords.general.FailResultsToSave, 40);
        dialog().OnEscape();
    }
}

TEST_F(SettingsFixture, EthernetIpUnchecksTheConnectMessage) {
    Open();
    CGlobalProcessSettings* p = dialog().processPage();
    p->connectMessage()->setChecked(true);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the page's
    // handler.
    p->interfaceType()->setCurrentIndex(2);
    emit p->interfaceType()->activated(2);
    // Index 2 both unchecks and disables the connect message. Going back to index 1 enables it
    // again.
    EXPECT_FALSE(p->connectMessage()->isChecked());
    EXPECT_FALSE(p->connectMessage()->isEnabled());
    p->interfaceType()->setCurrentIndex(1);
    emit p->interfaceType()->activated(1);
    EXPECT_TRUE(p->connectMessage()->isEnabled());
}

TEST_F(SettingsFixture, OddStoredValuesShowAsSerialAndVersionOne) {
    // An interface type of -1, 3 or 7 shows as index 1. A protocol version of -1, 5 or 7 shows as
    // index 0. The type 3 case stores version 5.
    for (int type : {-1, 3, 7}) {
        state().m_SensorGlobalRecords.procIf.ProcIfInterfaceType = type;
        state().m_SensorGlobalRecords.procIf.ProtocolVersion = type == 3 ? 5 : type;
        ASSERT_EQ(PackGlobalRecords(state()), 0);
        Open();
        EXPECT_EQ(dialog().processPage()->interfaceType()->currentIndex(), 1) << type;
        EXPECT_EQ(dialog().processPage()->protocolVersion()->currentIndex(), 0) << type;
        dialog().OnEscape();
    }
}

TEST_F(SettingsFixture, EqualPortsSendNothing) {
    struct Case {
        const char* xml;
        const char* video;
        int tcp;
    } cases[] = {{"8080", "8080", 2000}, {"8080", "50002", 50002}};
    for (const Case& c : cases) {
        state().m_SensorGlobalRecords.procIf.ProcIfTcpPort = c.tcp;
        ASSERT_EQ(PackGlobalRecords(state()), 0);
        Open();
        Type(network().field(Ids::kXmlPortId), c.xml);
        Type(network().field(Ids::kVideoPortId), c.video);
        dialog().OnOKClicked();
        // A port clash shows 6028 and sends nothing. The dialog stays open and busy stays 0.
        EXPECT_EQ(Messages(), QStringList{Text(6028)}) << c.video;
        EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0);
        EXPECT_TRUE(dialog().isVisible());
        EXPECT_EQ(state().m_bBusy, 0);
        dialog().OnEscape();
    }
}

// OK with DHCP off checks the whole address set: the first code of the table
// is shown and nothing is sent; a sound set goes out.
TEST_F(SettingsFixture, OkChecksTheAddressSet) {
    struct Case {
        int group;  // 0 address, 1 mask, 2 gateway
        const char* octets[4];
        int code;  // 0: sent
    } cases[] = {
        {1, {"255", "255", "0", "0"}, 0},          {1, {"255", "0", "255", "0"}, -14211},
        {1, {"0", "0", "0", "0"}, -14211},         {1, {"255", "253", "0", "0"}, -14211},
        {1, {"255", "255", "255", "255"}, -14211}, {0, {"192", "168", "0", "0"}, -14210},
        {2, {"10", "0", "0", "0"}, -14212},
    };
    // Indexed by the case's group, this picks the four field ids of the address, mask or gateway.
    const int* groups[3] = {Ids::kIpIds, Ids::kMaskIds, Ids::kGatewayIds};
    for (const Case& c : cases) {
        // posted is cleared in each round, so the counts cover this case only.
        posted.clear();
        Open();
        for (int i = 0; i < 4; ++i) Type(network().field(groups[c.group][i]), c.octets[i]);
        // The typed octets are accepted as a focus move would accept them, before OK checks the
        // whole set.
        network().ValidateFields(-1);
        prompt.clear();
        dialog().OnOKClicked();
        // The dotted form is built only to label failures.
        const QString shown = QStringList{c.octets[0], c.octets[1], c.octets[2], c.octets[3]}.join('.');
        if (c.code == 0) {
            EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1) << shown.toStdString();
            // The reply settles the write, so the next round's Open starts idle.
            host().OnWriteReply(0);
            continue;
        }
        ASSERT_FALSE(Messages().isEmpty()) << shown.toStdString();
        EXPECT_TRUE(Messages()[0].contains(ErrorText(c.code))) << shown.toStdString();
        EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0) << shown.toStdString();
        EXPECT_EQ(state().m_bBusy, 0);
        EXPECT_TRUE(dialog().isVisible());
        dialog().OnEscape();
    }
}

TEST_F(SettingsFixture, OutOfRangeProcessPortIsReported) {
    // No field is edited here. The stored process TCP port 80 alone makes OK report -14213.
    state().m_SensorGlobalRecords.procIf.ProcIfTcpPort = 80;
    ASSERT_EQ(PackGlobalRecords(state()), 0);
    Open();
    dialog().OnOKClicked();
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(ErrorText(-14213)));
    EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0);
}

TEST_F(SettingsFixture, OkWritesAndTheReplyCloses) {
    Open();
    Type(network().field(Ids::kIpIds[3]), "10");
    network().ValidateFields(-1);  // the focus moving on accepts the change
    // The Yes answers the 6019 confirmation that OK asks.
    prompt.queueAnswer(QMessageBox::Yes);
    dialog().OnOKClicked();
    EXPECT_EQ(Messages(), QStringList{Text(6019)});
    ASSERT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1);
    // While the write is out, busy is 1 and the address fields are disabled.
    EXPECT_EQ(state().m_bBusy, 1);
    EXPECT_FALSE(network().field(Ids::kIpIds[0])->isEnabled());
    host().OnWriteReply(0);
    EXPECT_EQ(Messages().last(), Text(6029));
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(state().m_SensorGlobalRecords.network.SensorIPaddress.view(), "172.20.1.10");
    EXPECT_EQ(state().m_SensorInfo.networkChanged, 0);
}

TEST_F(SettingsFixture, OkWithDhcpSkipsTheAddressCheckAndAsks6027) {
    state().m_SensorGlobalRecords.network.SensorDHCPactive = 1;
    state().m_SensorGlobalRecords.network.SensorIPaddress.Assign("0.0.0.0");
    ASSERT_EQ(PackGlobalRecords(state()), 0);
    Open();
    Type(network().field(Ids::kXmlPortId), "8081");
    network().ValidateFields(-1);
    dialog().OnOKClicked();
    EXPECT_EQ(Messages(), (QStringList{Text(6019), Text(6027)}));
    EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1);
    EXPECT_FALSE(dialog().generalPage()->failResultsEdit()->isEnabled());
    EXPECT_EQ(state().m_nOpenDialog, 0);
}

TEST_F(SettingsFixture, DeclinedConfirmationPutsTheRecordBack) {
    Open();
    Type(network().field(Ids::kXmlPortId), "9090");
    network().ValidateFields(-1);
    prompt.queueAnswer(QMessageBox::No);
    dialog().OnOKClicked();
    // Declining sends nothing, puts the record's XML port back to 8080 and keeps busy at 0.
    EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0);
    EXPECT_EQ(state().m_SensorGlobalRecords.network.XmlRpcPort, 8080);
    EXPECT_EQ(state().m_bBusy, 0);
    // A DHCP click now sends the record as read, not the declined port.
    network().dhcpOn()->click();
    ASSERT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1);
    // The DHCP write sends list item 10 as the record's 8080, and item 5 (the DHCP flag) as 1.
    EXPECT_EQ(state().m_SensorGlobals[10].intValue, 8080);
    EXPECT_EQ(state().m_SensorGlobals[5].intValue, 1);
}

TEST_F(SettingsFixture, DhcpClickWritesAndStaysOpen) {
    Open();
    // A DHCP click writes at once and keeps the dialog open. Button 1200 and the address fields
    // are disabled while the write is out, but the DHCP radio stays enabled.
    network().dhcpOn()->click();
    ASSERT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 1);
    EXPECT_TRUE(dialog().stayOpen());
    EXPECT_FALSE(control<QPushButton>(dialog(), 1200)->isEnabled());
    EXPECT_FALSE(network().field(Ids::kIpIds[0])->isEnabled());
    EXPECT_TRUE(network().dhcpOn()->isEnabled());
    // The good reply keeps the dialog shown, clears stayOpen, enables button 1200 again, sets busy
    // to 0 and keeps DHCP on in the record.
    host().OnWriteReply(0);
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(dialog().stayOpen());
    EXPECT_TRUE(control<QPushButton>(dialog(), 1200)->isEnabled());
    EXPECT_EQ(state().m_bBusy, 0);
    EXPECT_EQ(state().m_SensorGlobalRecords.network.SensorDHCPactive, 1);
}

TEST_F(SettingsFixture, FailedDhcpWriteRestoresControlsFlagAndRecord) {
    Open();
    network().dhcpOn()->click();
    // A failed reply puts back the DHCP off radio, the record flag and list item 5.
    host().OnWriteReply(-11002);
    EXPECT_FALSE(dialog().stayOpen());
    EXPECT_TRUE(control<QPushButton>(dialog(), 1200)->isEnabled());
    EXPECT_TRUE(network().dhcpOff()->isChecked());
    EXPECT_EQ(state().m_SensorGlobalRecords.network.SensorDHCPactive, 0);
    EXPECT_EQ(state().m_SensorGlobals[5].intValue, 0);
    // A later good OK closes the dialog and tells about the network change.
    Type(network().field(Ids::kIpIds[3]), "11");
    network().ValidateFields(-1);
    dialog().OnOKClicked();
    host().OnWriteReply(0);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(Messages().last(), Text(6029));
}

TEST_F(SettingsFixture, DhcpClickWithABadFieldPutsTheButtonsBack) {
    Open();
    // Mask octet 999 fails the check that the DHCP click runs, so nothing is posted and the radios
    // return to off.
    Type(network().field(Ids::kMaskIds[0]), "999");
    network().dhcpOn()->click();
    EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0);
    EXPECT_TRUE(network().dhcpOff()->isChecked());
    EXPECT_FALSE(network().dhcpOn()->isChecked());
}

TEST_F(SettingsFixture, EscapeAndTheCloseBoxPutTheRecordBackUnchecked) {
    for (bool closeBox : {false, true}) {
        Open();
        Type(network().field(Ids::kIpIds[0]), "999");
        // Store writes the general page into the record, and LaserMode is set by hand. Both
        // changes must be undone on close.
        dialog().generalPage()->Store();
        state().m_SensorGlobalRecords.general.LaserMode = 1;
        closeBox ? (void)dialog().close() : dialog().OnEscape();
        // The bad octet 999 is not reported: closing this way runs no check.
        EXPECT_TRUE(Messages().isEmpty()) << closeBox;
        EXPECT_FALSE(dialog().isVisible());
        EXPECT_EQ(state().m_SensorGlobalRecords.general.LaserMode, 0) << closeBox;
        EXPECT_EQ(Posted(CMD_SET_SENSOR_GLOBALS), 0);
    }
}

TEST_F(SettingsFixture, HelpChecksFirst) {
    WatchHelp();
    Open();
    // An emptied gateway octet makes the first help press run the check and fail, so no topic
    // opens and helpTopic stays -1.
    Type(network().field(Ids::kGatewayIds[2]), "");
    dialog().OnHelp();
    EXPECT_EQ(helpTopic, -1);
    dialog().OnHelp();
    // The second press opens the topic given by resource definition 420.
    EXPECT_EQ(helpTopic, window->resources().definition(420).toInt());
}

TEST_F(SettingsFixture, TcpIpPortDialog) {
    Open();
    CGlobalTCPIPSettings* tcp = dialog().processPage()->tcpip();
    // Every dialog the port dialog raises is rejected by this handler.
    prompt.setDialogHandler([](QDialog&) { return QDialog::Rejected; });
    tcp->OnInitDialog();
    tcp->show();
    EXPECT_EQ(tcp->portEdit()->text(), "2000");
    tcp->portEdit()->setText("");
    // An empty port fails and returns to the stored 2000.
    EXPECT_FALSE(tcp->CheckPort());
    EXPECT_EQ(tcp->portEdit()->text(), "2000");
    tcp->portEdit()->setText("99");
    // Accepting port 99 keeps the dialog open and puts back 2000. By then two messages in all have
    // been recorded.
    tcp->accept();
    EXPECT_TRUE(tcp->isVisible());
    EXPECT_EQ(tcp->portEdit()->text(), "2000");
    EXPECT_EQ(prompt.messages().size(), 2);
    tcp->portEdit()->setText("4000");
    // A port in range closes the dialog and is stored in the record.
    tcp->accept();
    EXPECT_FALSE(tcp->isVisible());
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.ProcIfTcpPort, 4000);
}

TEST_F(SettingsFixture, SerialDialogKeepsValuesItDoesNotList) {
    state().m_SensorGlobalRecords.procIf.SerialBaudrate = 4800;
    state().m_SensorGlobalRecords.procIf.SerialStopBits = 2;
    state().m_SensorGlobalRecords.procIf.SerialParity = 9;
    ASSERT_EQ(PackGlobalRecords(state()), 0);
    Open();
    CGlobalSerialSettings* serial = dialog().processPage()->serial();
    serial->OnInitDialog();
    // 4800 is not in the baud list, so no entry is selected. Accept still keeps the stored 4800.
    EXPECT_EQ(serial->baudRates()->currentIndex(), -1);
    EXPECT_EQ(serial->stopBits()->currentText(), "2");
    // Parity 9 shows as the first entry, text 7820, and accept stores it as 0.
    EXPECT_EQ(serial->parity()->currentIndex(), 0);
    EXPECT_EQ(serial->parity()->currentText(), Text(7820));
    serial->accept();
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.SerialBaudrate, 4800);
    EXPECT_EQ(state().m_SensorGlobalRecords.procIf.SerialParity, 0);
    SaveScreenshot(*serial, "global_settings_serial");
}

}  // namespace

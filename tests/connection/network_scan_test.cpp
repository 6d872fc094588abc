// The network scan dialog end to end through its own controls, against
// simulated discovery responders on a loopback subnet of this process.
#include <QFile>
#include <QListWidget>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "connection_fixture.h"
#include "core/sensor_command.h"
#include "real_click.h"
#include "recording_target.h"
#include "saved_connection_rows.h"
#include "simulated_subnet.h"
#include "sockets_refused.h"
#include "sonvira/sonvira.h"

namespace {

using vt::test::SimulatedSubnet;

// The threads of this process of that name (/proc shows each thread's).
int ThreadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

class NetworkScan : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        for (int i = 1; i <= 3; ++i) {
            auto identity =
                SimulatedSubnet::sensor("Sensor" + std::to_string(i), "00:0A:3C:00:00:0" + std::to_string(i));
            identity.secondText = "Line " + std::to_string(i);
            net.add(uint32_t(i * 2), identity);
        }
        net.add(9, SimulatedSubnet::foreign());
        auto otherFamily = SimulatedSubnet::sensor("Old", "00:0A:3C:00:00:09");
        otherFamily.type = "R5T";
        net.add(11, otherFamily);
    }

    CConnectNetscan& dialog() { return *panel().scanDialog(); }
    QPushButton* scanButton(int id) {
        return dialog().findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    }
    void open() {
        ClickAt(*button(1014));
        ASSERT_TRUE(dialog().isVisible());
    }
    void addZone(const std::string& network, const std::string& mask) {
        const QStringList n = QString::fromStdString(network).split('.');
        const QStringList m = QString::fromStdString(mask).split('.');
        for (int i = 0; i < 4; ++i) {
            type(dialog().octet(i), n[i]);
            type(dialog().octet(4 + i), m[i]);
        }
        ClickAt(*scanButton(1070));
    }
    void scan() {
        ClickAt(*scanButton(1072));
        ASSERT_TRUE(waitFor([&] { return !dialog().sweepRunning(); })) << "the sweep ends";
    }
    QString cell(int row, int col) { return dialog().grid()->GetCellText(row, col); }

    // What the operator sees of the dialog and the window around it: which
    // buttons are on, Start search's text, the wait cursor, the status bar.
    struct Face {
        std::map<int, bool> enabled;
        QString startText;
        bool waitCursor = false;
        QStringList status;
        bool operator==(const Face&) const = default;
    };
    Face face() {
        Face f;
        for (int id : {1070, 1071, 1072, 1015, 1016, 1017, 2, 1069, 1})
            f.enabled[id] = scanButton(id)->isEnabled();
        f.startText = scanButton(1072)->text();
        f.waitCursor = QApplication::overrideCursor() != nullptr;
        for (int part = 1; part < 8; ++part) f.status << window->statusPane(part)->text();
        return f;
    }
    // The dialog ready for another search, with the list it shows.
    void expectReadyForAnotherSearch(bool sensorsListed) {
        const Face f = face();
        EXPECT_FALSE(dialog().scanning());
        EXPECT_FALSE(dialog().sweepRunning());
        EXPECT_EQ(state().m_bBusy, 0);
        EXPECT_FALSE(f.waitCursor);
        EXPECT_EQ(f.startText, text(8805));
        for (int id : {1072, 1070, 2, 1069, 1}) EXPECT_TRUE(f.enabled.at(id)) << id;
        for (int id : {1015, 1016, 1017}) EXPECT_EQ(f.enabled.at(id), sensorsListed) << id;
    }
    // The one message of a search that could not run: the library's code and
    // the reason, never "no sensor found"; shown over the dialog, with the
    // dialog ready behind it and no wait cursor.
    void expectSearchFailure(int code, const QString& reason, QWidget* owner = nullptr) {
        const QList<RecordingPrompt::Request> boxes = prompt.messages();
        ASSERT_EQ(boxes.size(), 1) << messages().join('|').toStdString();
        const RecordingPrompt::Request& box = boxes[0];
        EXPECT_TRUE(box.text.contains(QStringLiteral("[%1]").arg(code))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(reason)) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(text(8810)));
        EXPECT_EQ(box.owner, owner ? owner : &dialog());
        EXPECT_EQ(box.icon, QMessageBox::Warning);
    }

    vt::test::QueryEveryHost everyHost;
    SimulatedSubnet net;
};

TEST_F(NetworkScan, ListsTheServedSensorsOnceAndConnectsToOne) {
    open();
    addZone(net.networkText(), net.maskText());
    ASSERT_EQ(dialog().zoneList()->count(), 1);
    scan();
    EXPECT_EQ(state().m_bBusy, 0);
    ASSERT_EQ(dialog().foundCount(), 3) << "the foreign device and the other family are left out";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(cell(i, 0), QStringLiteral("Sensor%1").arg(i));
        EXPECT_EQ(cell(i, 1), QStringLiteral("Line %1").arg(i));
        EXPECT_EQ(cell(i, 2).toStdString(), net.hostText(uint32_t(i * 2)));
        EXPECT_EQ(cell(i, 3), QStringLiteral("00:0A:3C:00:00:0%1").arg(i));
    }
    EXPECT_EQ(cell(4, 0), "");
    EXPECT_TRUE(messages().isEmpty());
    SaveScreenshot(dialog(), "network_scan");

    // Connect to the second: the connect road with its address.
    QTest::mouseClick(dialog().grid()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 23 + 22 + 11));
    ASSERT_EQ(dialog().grid()->GetSelectedRow(), 2);
    ClickAt(*scanButton(1015));
    EXPECT_FALSE(dialog().isVisible());
    ASSERT_EQ(posted, std::vector<int>{CMD_CONNECT});
    EXPECT_EQ(QString::fromStdU16String(state().m_strConnectAddress).toStdString(), net.hostText(4));
    EXPECT_EQ(state().m_bConnectFromScan, 1);
    EXPECT_EQ(state().m_nZoneCount, 1);
    EXPECT_EQ(state().m_arrZoneNetworks.size(), 1u) << "the zones stay for DHCP lookups";
}

// Every button of the dialog is the widget a click at its place reaches:
// the group boxes lie behind the controls they frame.
TEST_F(NetworkScan, EveryButtonTakesAClickAtItsPlace) {
    open();
    const QList<QPushButton*> buttons = dialog().findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 9);
    for (QPushButton* b : buttons) EXPECT_EQ(WidgetAtCentreOf(*b), b) << b->objectName().toStdString();
    addZone(net.networkText(), net.maskText());
    ASSERT_TRUE(scanButton(1072)->isEnabled());
    ClickAt(*scanButton(1072));
    EXPECT_EQ(state().m_bBusy, 1) << "the sweep runs";
    ASSERT_TRUE(waitFor([&] { return !dialog().sweepRunning(); }));
    EXPECT_EQ(dialog().foundCount(), 3);
}

TEST_F(NetworkScan, SaveAllStoresEveryFoundSensorForTheNextStart) {
    open();
    addZone(net.networkText(), net.maskText());
    scan();
    ASSERT_EQ(dialog().foundCount(), 3);
    ClickAt(*scanButton(1017));
    EXPECT_TRUE(messages().isEmpty());
    ClickAt(*scanButton(1));
    EXPECT_FALSE(dialog().isVisible());

    // The file as the next start reads it.
    QFile file(lib.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(file.readAll());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(ini.contains(QStringLiteral("Sensor%1\\IPAddress=%2")
                                     .arg(i)
                                     .arg(QString::fromStdString(net.hostText(uint32_t(i * 2))))))
            << ini.toStdString();
        EXPECT_TRUE(ini.contains(QStringLiteral("Sensor%1\\XMLPort=8080").arg(i)));
    }
    CQuorrenReg fresh(lib.configFolder());
    fresh.setBasePath(window->settings().basePath());
    EXPECT_EQ(fresh.CountConnections(), 4);  // and the default one
    EXPECT_EQ(panel().grid()->GetCellText(5, 0), "Sensor1");
}

TEST_F(NetworkScan, EveryExitStopsTheSweepAndANewScanStartsCleanly) {
    // A second zone without sensors keeps the sweep going after the first find.
    SimulatedSubnet silent(28, net.port());
    silent.addSilent(1);
    open();
    addZone(net.networkText(), net.maskText());
    addZone(silent.networkText(), silent.maskText());
    ASSERT_EQ(dialog().zoneList()->count(), 2);
    ClickAt(*scanButton(1072));
    ASSERT_TRUE(waitFor([&] { return dialog().foundCount() >= 1; }));
    ASSERT_TRUE(dialog().sweepRunning());
    EXPECT_FALSE(dialog().scanning()) << "the first find returns the dialog to idle";
    const int found = dialog().foundCount();
    ClickAt(*scanButton(1));
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(dialog().sweepRunning());
    EXPECT_EQ(state().m_bBusy, 0);
    QTest::qWait(300);
    EXPECT_EQ(dialog().foundCount(), found) << "nothing arrives after the close";
    EXPECT_TRUE(messages().isEmpty());

    // The reset closes it as well.
    open();
    addZone(net.networkText(), net.maskText());
    ClickAt(*scanButton(1072));
    ASSERT_TRUE(waitFor([&] { return dialog().foundCount() >= 1; }));
    window->ResetUserInterface();
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(dialog().sweepRunning());
    // The reset hid the panel: "IP Address..." shows it again.
    window->action(32779)->trigger();

    // A new scan runs to its end.
    open();
    addZone(net.networkText(), net.maskText());
    scan();
    EXPECT_EQ(dialog().foundCount(), 3);
    EXPECT_EQ(state().m_bBusy, 0);
}

// The sweep keeps the window busy while it lasts, counted with the commands
// out: a command whose reply is still to come keeps it busy after the sweep
// (the sweep's end used to clear it outright), and a reply that ends the last
// command during the sweep leaves it busy until the sweep ends.
TEST_F(NetworkScan, TheSweepsBusyCountsWithTheCommandsOut) {
    open();
    addZone(net.networkText(), net.maskText());
    state().m_bBusy = 1;  // as a command out leaves it
    scan();
    EXPECT_EQ(dialog().foundCount(), 3);
    EXPECT_EQ(state().m_bBusy, 1) << "the sweep's end ended the wait for the command";
    EXPECT_NE(QApplication::overrideCursor(), nullptr);

    // A second zone without sensors keeps the next sweep going after its first find.
    state().m_bBusy = 0;
    SimulatedSubnet silent(28, net.port());
    silent.addSilent(1);
    addZone(silent.networkText(), silent.maskText());
    ClickAt(*scanButton(1072));
    ASSERT_TRUE(waitFor([&] { return dialog().foundCount() >= 1; }));
    ASSERT_TRUE(dialog().sweepRunning());
    state().m_bBusy = 1;  // a command posted and answered meanwhile: its reply ends it
    state().m_bBusy = 0;
    EXPECT_EQ(state().m_bBusy, 1) << "the sweep runs";
    SaveScreenshot(dialog(), "network_scan_sweep_keeps_busy");
    ClickAt(*scanButton(1));
    EXPECT_FALSE(dialog().sweepRunning());
    EXPECT_EQ(state().m_bBusy, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The destruction of the window during a sweep: the sweep's thread has
// ended when it returns, and the library's zones went with the dialog.
TEST_F(NetworkScan, DestroyingTheWindowDuringASweepEndsItAndEmptiesTheZones) {
    SimulatedSubnet silent(28, net.port());
    silent.addSilent(1);
    open();
    addZone(net.networkText(), net.maskText());
    addZone(silent.networkText(), silent.maskText());
    ClickAt(*scanButton(1072));
    ASSERT_TRUE(waitFor([&] { return dialog().foundCount() >= 1; }));
    ASSERT_TRUE(dialog().sweepRunning());
    ASSERT_EQ(ThreadsNamed("sonvira-scan"), 1) << "the sweep goes on after the first find";
    window.reset();
    EXPECT_EQ(ThreadsNamed("sonvira-scan"), 0);
    vt::test::RecordingTarget target;
    EXPECT_EQ(Sonvira_StartScanning(target.window(), 4900, 4901), SONVIRA_NO_SUBNETS);
    Sonvira_StopScanning();
}

TEST_F(NetworkScan, ZonesAreCheckedWhenAddedAndRegisteredAgainAfterADelete) {
    open();
    struct Case {
        const char* network;
        const char* mask;
        QStringList messages;
        int zones;
    };
    const Case cases[] = {
        {"192.168.0.5", "255.255.255.0", {QString()}, 0},  // not the network address: 5996
        {"192.168.0.0", "255.255.255.255", {}, 0},         // the mask check refuses silently
        {"192.168.0.0", "0.0.0.0", {}, 0},
        {"192.168.0.0", "255.0.255.0", {}, 0},
        {"192.168.0.0", "255.255.255.0", {}, 1},
        {"10.0.0.0", "255.0.0.0", {}, 2},
        {"172.16.0.0", "255.255.0.0", {}, 3},
    };
    for (const Case& k : cases) {
        prompt.clear();
        addZone(k.network, k.mask);
        QStringList expected;
        for (const QString& m : k.messages) expected << (m.isEmpty() ? text(5996) : m);
        EXPECT_EQ(messages(), expected) << k.network << " " << k.mask;
        EXPECT_EQ(dialog().zoneList()->count(), k.zones) << k.network << " " << k.mask;
    }
    // Delete the middle zone: lines and masks stay aligned.
    dialog().zoneList()->setCurrentRow(1);
    ClickAt(*scanButton(1071));
    ASSERT_EQ(dialog().zoneList()->count(), 2);
    EXPECT_EQ(dialog().zoneList()->item(1)->text(), "172.16.0.0");
    EXPECT_EQ(state().m_arrZoneMasks[1], u"255.255.0.0");
    // Delete with the key, then the last one by the button: Start search goes off.
    dialog().zoneList()->setCurrentRow(0);
    QTest::keyClick(dialog().zoneList(), Qt::Key_Delete);
    dialog().zoneList()->setCurrentRow(0);
    ClickAt(*scanButton(1071));
    EXPECT_EQ(dialog().zoneList()->count(), 0);
    EXPECT_FALSE(scanButton(1072)->isEnabled());
    EXPECT_TRUE(scanButton(1070)->isEnabled());
    ClickAt(*scanButton(2));
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(NetworkScan, ASweepThatKeepsNoSensorSaysSo) {
    SimulatedSubnet others(28, net.port());
    others.add(1, SimulatedSubnet::foreign());
    open();
    addZone(others.networkText(), others.maskText());
    scan();
    EXPECT_EQ(dialog().foundCount(), 0);
    EXPECT_EQ(messages(), QStringList{text(8810)});
    EXPECT_EQ(state().m_bBusy, 0);
    EXPECT_FALSE(scanButton(1015)->isEnabled());
}

// A search turns the zone's Delete off and leaves the zone selected: a click
// on it turns Delete on again, as before any search, whether the search found
// sensors or none (its box answered), and Delete then removes the zone.
TEST_F(NetworkScan, AZoneClickedAfterASearchCanBeDeleted) {
    SimulatedSubnet others(28, net.port());
    others.add(1, SimulatedSubnet::foreign());
    struct Case {
        const char* what;
        SimulatedSubnet& subnet;
        QStringList messages;
    };
    const Case cases[] = {
        {"no sensor found", others, {text(8810)}},
        {"sensors found", net, {}},
    };
    open();
    QListWidget& zones = *dialog().zoneList();
    const auto clickZone = [&] {
        ASSERT_EQ(zones.count(), 1);
        ClickAt(*zones.viewport(), zones.visualItemRect(zones.item(0)).center());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        addZone(c.subnet.networkText(), c.subnet.maskText());
        ASSERT_NO_FATAL_FAILURE(clickZone());
        EXPECT_TRUE(scanButton(1071)->isEnabled()) << "a click before any search";
        ASSERT_NO_FATAL_FAILURE(scan());
        EXPECT_EQ(messages(), c.messages);
        EXPECT_TRUE(zones.item(0)->isSelected());
        ASSERT_NO_FATAL_FAILURE(clickZone());
        EXPECT_TRUE(scanButton(1071)->isEnabled());
        SaveScreenshot(dialog(), "network_scan_zone_clicked_after_search");
        ClickAt(*scanButton(1071));
        EXPECT_EQ(zones.count(), 0);
        EXPECT_FALSE(scanButton(1072)->isEnabled());
    }
}

// A search whose sockets cannot open (refused as on a machine out of
// descriptors) says so, and the dialog is ready for the next try, which finds the sensors.
TEST_F(NetworkScan, ASearchWhoseSocketsCannotOpenSaysWhyAndCanBeTriedAgain) {
    open();
    addZone(net.networkText(), net.maskText());
    scan();
    ASSERT_EQ(dialog().foundCount(), 3);
    const QStringList status = face().status;
    bool readyUnderTheBox = false;
    prompt.setMessageHook([&](const RecordingPrompt::Request&) {
        readyUnderTheBox = state().m_bBusy == 0 && !QApplication::overrideCursor() && !dialog().scanning();
    });
    prompt.clear();
    {
        vt::test::SocketsRefused refused;
        ClickAt(*scanButton(1072));
        ASSERT_TRUE(waitFor([&] { return !dialog().sweepRunning(); }));
    }
    const QString reason = QString::fromStdString(std::generic_category().message(EMFILE));
    ASSERT_NO_FATAL_FAILURE(expectSearchFailure(SONVIRA_SYSTEM_ERROR_BASE + EMFILE, reason));
    EXPECT_TRUE(readyUnderTheBox);
    EXPECT_EQ(dialog().foundCount(), 0);
    EXPECT_EQ(cell(1, 0), "");
    expectReadyForAnotherSearch(false);
    EXPECT_EQ(face().status, status);
    SaveScreenshot(dialog(), "network_scan_sockets_failed");

    prompt.clear();
    scan();
    EXPECT_EQ(dialog().foundCount(), 3);
    EXPECT_TRUE(messages().isEmpty());
    expectReadyForAnotherSearch(true);
}

// A start the library refuses (here: its zones were emptied behind the
// dialog's back) says why and leaves the dialog as it was: the sensors
// listed, the same buttons on, no search going on, no wait cursor.
TEST_F(NetworkScan, AStartTheLibraryRefusesSaysWhyAndLeavesTheDialogAsItWas) {
    open();
    addZone(net.networkText(), net.maskText());
    scan();
    ASSERT_EQ(dialog().foundCount(), 3);
    const Face before = face();
    prompt.clear();
    Sonvira_CleanSubnetList();
    ClickAt(*scanButton(1072));
    ASSERT_NO_FATAL_FAILURE(expectSearchFailure(SONVIRA_NO_SUBNETS, text(65536 + SONVIRA_NO_SUBNETS)));
    EXPECT_EQ(face(), before);
    expectReadyForAnotherSearch(true);
    EXPECT_EQ(dialog().foundCount(), 3);
    EXPECT_EQ(cell(1, 0), "Sensor1");

    // With the zone listed again the next search runs.
    prompt.clear();
    ASSERT_EQ(Sonvira_AddSubnet(net.networkText().c_str(), net.maskText().c_str()), SONVIRA_OK);
    scan();
    EXPECT_EQ(dialog().foundCount(), 3);
    EXPECT_TRUE(messages().isEmpty());
}

// Connect to a DHCP sensor whose search by MAC address cannot run says why
// instead of "not found in the scan zones"; nothing is connected, and the
// panel's own Connect works afterwards.
TEST_F(NetworkScan, ConnectToADhcpSensorWhoseSearchCannotRunSaysWhy) {
    auto roaming = SimulatedSubnet::sensor("Roaming", "00:0A:3C:00:00:77");
    roaming.dhcp = true;
    SimulatedSubnet dhcp(28, net.port());
    dhcp.add(5, roaming);
    ASSERT_EQ(panel().SaveConnection(conn("Press", QString::fromStdString(net.hostText(2)))), 0);
    open();
    addZone(dhcp.networkText(), dhcp.maskText());
    scan();
    ASSERT_EQ(dialog().foundCount(), 1);
    ASSERT_EQ(cell(1, 2), "DHCP");
    prompt.clear();
    {
        vt::test::SocketsRefused refused;
        ClickAt(*scanButton(1015));
    }
    const QString reason = QString::fromStdString(std::generic_category().message(EMFILE));
    ASSERT_NO_FATAL_FAILURE(expectSearchFailure(SONVIRA_SYSTEM_ERROR_BASE + EMFILE, reason, window.get()));
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(state().m_bBusy, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The panel connects what it shows selected.
    EXPECT_FALSE(dialog().isVisible());
    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Press"));
    ClickAt(*button(1015));
    EXPECT_EQ(posted, std::vector<int>{CMD_CONNECT});
    EXPECT_EQ(QString::fromStdU16String(state().m_strConnectAddress).toStdString(), net.hostText(2));
}

}  // namespace

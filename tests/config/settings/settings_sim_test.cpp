// The sensor page and the global settings dialog in the main window, connected
// to the simulated sensor and driven through their own controls: what the
// sensor holds afterwards is exactly what the user changed.
// The simulator first: its members named "slots" must not meet Qt's keyword macro.
#include "sim/discovery_network.h"
#include "sim/sensor_globals_record.h"
#include "sim_window_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include "commands/sensor_notify.h"
#include "config/config_dialogs.h"
#include "config/config_manager.h"
#include "connection/bookmark.h"
#include "core/sensor_command.h"
#include "core/text_escape.h"
#include "gui_test_support.h"
#include "services/recording_prompt.h"
#include "settings/config_sensor.h"
#include "settings/general_page.h"
#include "settings/global_sensor_settings.h"
#include "settings/global_settings_host.h"
#include "settings/interface_dialogs.h"
#include "settings/network_page.h"
#include "settings/process_page.h"
#include "text/text_codecs.h"
#include "window/lock_library.h"
#include "window/main_window.h"

#undef slots

namespace {

using vt::sim::SensorGlobalsRecord;
using Ids = CGlobalNetworkSettings;

// The fixture starts every test with the simulated sensor holding `first` and the window
// connected, with the sensor page showing. Helpers find controls by their "id<number>" object
// names, drive them with real mouse and key events, and read back what the sensor holds.
class SettingsAgainstSensor : public vt::test::SimWindowFixture {
protected:
    void SetUp() override {
        // The sensor is given its globals before the window starts, so the read made on connecting
        // sees `first`. Expectations later start from that same record.
        vt::sim::setSensorGlobals(sensor.parameters, first);
        MainPanels panels;
        auto manager = std::make_unique<CConfigManager>();
        panels.configDialogs = std::make_unique<CConfigDialogs>(*manager);
        // Only a non-owning pointer is kept, and it is taken before the move into `panels` empties
        // the unique_ptr. Ownership goes with the panels into StartWindow.
        this->manager = manager.get();
        panels.configManager = std::move(manager);
        panels.sensorSettings = std::make_unique<CGlobalSettingsHost>();
        panels.sensorPanel = std::make_unique<CConfigSensor>();
        panels.connectionPanel = std::make_unique<CBookmark>();
        // ASSERT_NO_FATAL_FAILURE ends SetUp when an assertion inside StartWindow failed, so no
        // test runs against a half-built window.
        ASSERT_NO_FATAL_FAILURE(StartWindow(std::move(panels)));
        window->show();
        ASSERT_NO_FATAL_FAILURE(ConnectToConfigurationList());
        // A visible sensor page is taken as the sign that connecting has finished. The wait gives
        // up after 5 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page().isVisible(); }, 5000))
            << "the sensor page after connecting";
        // Messages shown while connecting are dropped, so each test's Messages() holds only what
        // its own steps caused.
        prompt.clear();
    }

    // The static_cast relies on SetUp having put a CConfigSensor in this slot. The same holds for
    // the settings host in dialog().
    CConfigSensor& page() { return static_cast<CConfigSensor&>(*window->panels().sensorPanel); }
    CGlobalSensorSettings& dialog() {
        return *static_cast<CGlobalSettingsHost&>(*window->panels().sensorSettings).dialog();
    }
    template <class W = QWidget>
    W* Control(QWidget& parent, int id) {
        // The object name is "id" followed by the number, so 1030 becomes "id1030". EXPECT_TRUE is
        // used instead of ASSERT because the function returns a value. A missing control comes
        // back null, and Click then stops the test on it.
        W* w = parent.findChild<W*>(QStringLiteral("id%1").arg(id));
        EXPECT_TRUE(w) << id;
        return w;
    }
    void Click(QWidget* w) {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // The click lands 6 px from the left edge at half the height.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    // Clicks into the edit (the focus moving there runs the page's checks) and types over its text.
    void Enter(QLineEdit* edit, const QString& text) {
        Click(edit);
        // Selecting everything first makes the typed keys replace the text instead of being added
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Tab(int index) {
        QTabBar* bar = dialog().tabs()->tabBar();
        // The tab is clicked at its centre, so the page change goes through the tab bar as a
        // user's click would.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Sensor page, "Global sensor settings...": the read, then the dialog.
    void OpenSettings() {
        Click(Control<QPushButton>(page(), 1030));
        // Both conditions are needed. The dialog opens only after the sensor's read has come back,
        // and Idle() means no call is still outstanding.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog().isVisible() && Idle(); }, 20000));
        dialog().activateWindow();
        // The dialog must be the active window before keys are sent, or key clicks such as
        // Key_Down would go elsewhere.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog(), 5000));
    }
    CGlobalNetworkSettings& network() { return *dialog().networkPage(); }
    // Reads the simulator's current parameters back as a record. Comparing it with `first` shows
    // what the window wrote.
    SensorGlobalsRecord Held() { return vt::sim::sensorGlobals(sensor.parameters); }
    // Field by field, so that a failure names what differs.
    static std::string Wire(const SensorGlobalsRecord& r) { return vt::sim::sensorGlobalsWire(r).toXml(); }
    int Writes() const {
        int n = 0;
        // The bool comparison adds 0 or 1 per recorded call, so only xmlSetSensorGlobals calls are
        // counted.
        for (const auto& call : sensor.server.calls()) n += call.method == "xmlSetSensorGlobals";
        return n;
    }
    QStringList Messages() const { return Texts(); }
    QString Text(int id) const { return window->text(id); }

    SensorGlobalsRecord first;  // what the sensor holds when the window connects
    CConfigManager* manager = nullptr;
};

TEST_F(SettingsAgainstSensor, OkWritesExactlyTheChangesAndCloses) {
    // These are the name and location the sensor page shows after connecting.
    EXPECT_EQ(page().nameEdit()->text(), "Varnis sensor");
    EXPECT_EQ(page().locationEdit()->text(), "Test bench");
    OpenSettings();
    // The dialog shows what the sensor holds.
    CGlobalSettings& general = *dialog().generalPage();
    CGlobalProcessSettings& process = *dialog().processPage();
    EXPECT_EQ(general.failResultsEdit()->text(), "20");
    // Radio buttons 1041 and 1044 are checked here. Clicking 1043 later changes laserMode to 1 in
    // the expected record.
    EXPECT_TRUE(Control<QRadioButton>(general, 1041)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(general, 1044)->isChecked());
    EXPECT_EQ(process.interfaceType()->currentIndex(), 0);
    EXPECT_TRUE(process.connectMessage()->isChecked());
    EXPECT_EQ(network().field(Ids::kIpIds[0])->text(), "127");
    EXPECT_EQ(network().field(Ids::kMaskIds[1])->text(), "0");
    EXPECT_EQ(network().field(Ids::kGatewayIds[3])->text(), "254");
    EXPECT_EQ(network().field(Ids::kXmlPortId)->text(), "8080");
    EXPECT_EQ(network().field(Ids::kVideoPortId)->text(), "50002");
    EXPECT_EQ(network().field(Ids::kMacId)->text(), QString::fromStdString(first.macAddress));
    EXPECT_TRUE(network().dhcpOff()->isChecked());

    // General: fail results, then the laser (leaving the edit checks it).
    Enter(general.failResultsEdit(), "55");
    Click(Control<QRadioButton>(general, 1043));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

    // Process interface: serial line, and its dialog.
    Tab(1);
    ASSERT_EQ(dialog().tabs()->currentTab(), 1);
    process.interfaceType()->setFocus();
    // A key press on the combo is used rather than setCurrentIndex, so the change arrives as user
    // input to the page.
    QTest::keyClick(process.interfaceType(), Qt::Key_Down);
    ASSERT_EQ(process.interfaceType()->currentIndex(), 1);
    bool serialShown = false;
    // Handles the modal dialog that button 1219 opens. Any dialog other than the serial settings
    // is rejected, so nothing else can be accepted by accident.
    prompt.setDialogHandler([&](QDialog& d) -> int {
        auto* serial = qobject_cast<CGlobalSerialSettings*>(&d);
        if (!serial) return QDialog::Rejected;
        serialShown = true;
        EXPECT_EQ(serial->baudRates()->currentText(), "9600");
        serial->baudRates()->setCurrentIndex(serial->baudRates()->findText("38400"));
        serial->stopBits()->setCurrentIndex(serial->stopBits()->findText("2"));
        serial->parity()->setCurrentIndex(1);
        // The handler clicks the dialog's button id1226 and then returns the dialog's result. The
        // returned value is therefore whatever that button left in it.
        QTest::mouseClick(d.findChild<QPushButton*>("id1226"), Qt::LeftButton);
        return d.result();
    });
    Click(Control<QPushButton>(process, 1219));
    EXPECT_TRUE(serialShown);

    // Network: address, mask, gateway and both ports; each field checked as the focus moves on.
    Tab(2);
    ASSERT_EQ(dialog().tabs()->currentTab(), 2);
    Enter(network().field(Ids::kIpIds[3]), "5");
    Enter(network().field(Ids::kMaskIds[1]), "255");
    Enter(network().field(Ids::kGatewayIds[3]), "253");
    Enter(network().field(Ids::kXmlPortId), "8081");
    Enter(network().field(Ids::kVideoPortId), "50003");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    SaveScreenshot(dialog(), "global_settings_sim_network");

    // The answer is queued before OK, so a question shown during the save is answered Yes without
    // blocking.
    prompt.queueAnswer(QMessageBox::Yes);
    Click(Control<QPushButton>(dialog(), 1200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog().isVisible() && Idle(); }, 20000));
    // Exactly two messages, in this order, are shown by the save.
    EXPECT_EQ(Messages(), (QStringList{Text(6019), Text(6029)}));

    // Each expected change is laid over `first`, so any field the dialog wrote without being
    // changed makes the comparison fail.
    SensorGlobalsRecord expected = first;
    expected.failResultsToSave = 55;
    expected.laserMode = 1;
    expected.interfaceType = 1;
    expected.baudRate = 38400;
    expected.stopBits = 2;
    expected.parity = 1;
    // Only the last address field was typed ("5"). The other three keep the sensor's "127", "0"
    // and "0", which gives 127.0.0.5.
    expected.ipAddress = "127.0.0.5";
    expected.subnetMask = "255.255.0.0";
    expected.gateway = "127.0.0.253";
    expected.xmlRpcPort = 8081;
    expected.liveImagePort = 50003;
    EXPECT_EQ(Wire(Held()), Wire(expected));
    // One call carries every change from all three tabs.
    EXPECT_EQ(Writes(), 1);
}

TEST_F(SettingsAgainstSensor, EscapeWritesNothingAndALaterAssignOnlyTheNames) {
    OpenSettings();
    Click(Control<QRadioButton>(*dialog().generalPage(), 1043));
    Tab(2);
    Enter(network().field(Ids::kIpIds[3]), "9");
    Enter(network().field(Ids::kXmlPortId), "9000");
    // Escape is pressed after changes on two tabs. Nothing may be written and nothing said.
    Click(Control<QPushButton>(dialog(), CGlobalSensorSettings::kEscapeId));
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(Writes(), 0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();

    Enter(page().nameEdit(), "Line 7");
    Enter(page().locationEdit(), "Hall 3");
    // Button 1034 writes the page's name and location. The record shows that the laser, address
    // and port typed before Escape were not kept.
    Click(Control<QPushButton>(page(), 1034));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Writes(), 1);
    SensorGlobalsRecord expected = first;
    // Names are compared in the sensor's encoding, as the simulator holds them.
    expected.name = vt::sim::encodeSensorText("Line 7");
    expected.location = vt::sim::encodeSensorText("Hall 3");
    EXPECT_EQ(Wire(Held()), Wire(expected));
    EXPECT_EQ(window->state().m_strTreeRootText, u"Line 7[Hall 3]");
    EXPECT_EQ(manager->tree()->rootItem()->text(0), "Line 7[Hall 3]");
}

// The sensor refuses the new location (a warning: the window stays
// connected): "Save bookmark data" stores the location the sensor kept.
TEST_F(SettingsAgainstSensor, ABookmarkAfterARefusedAssignStoresWhatTheSensorKept) {
    constexpr int kRefused = -4100;
    // The replacement handler never touches the simulator's parameters and replies -4100 in its
    // first element. The sensor therefore keeps its old location.
    sensor.server.setMethod("xmlSetSensorGlobals", [](const XmlRpc::XmlRpcValue&) {
        XmlRpc::XmlRpcValue reply;
        reply[0] = kRefused;
        return reply;
    });
    Enter(page().locationEdit(), "Hall 9");
    Click(Control<QPushButton>(page(), 1034));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(Messages().size(), 1) << "the refusal";
    ASSERT_TRUE(window->state().m_bConnected);
    // The record still equals `first`, so the refused location "Hall 9" never reached the sensor.
    EXPECT_EQ(Wire(Held()), Wire(first));

    // The refusal's message is cleared, so the bookmark save must add none of its own.
    prompt.clear();
    Click(Control<QPushButton>(page(), 1035));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    QSettings saved(lib.settingsFile(), QSettings::IniFormat);
    // The bookmark stores "Test bench", the sensor's value, not the "Hall 9" still typed in the
    // edit.
    EXPECT_EQ(saved.value("Connections/Varnis sensor/Location").toString(), "Test bench");
}

// Help and "Save bookmark data" never reach the sensor: while the window
// waits for it (the global settings' read held by the sensor) both act at
// once (they used to be refused), and the window stays busy until the
// read's reply, which then opens the settings dialog as ever.
TEST_F(SettingsAgainstSensor, HelpAndTheBookmarkWorkWhileTheWindowWaits) {
    QStringList opened;
    // URLs are recorded instead of opened. Help's arrival shows up as one entry.
    window->setUrlOpener([&](const QUrl& url) {
        opened << url.fragment();
        return true;
    });
    // The first xmlGetSensorGlobals call is held unanswered until releaseHeld, which keeps the
    // window busy.
    sensor.server.setFaults("xmlGetSensorGlobals", vt::sim::MethodFaults{.hold = true, .times = 1});
    Click(Control<QPushButton>(page(), 1030));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() > 0; }, 10000));
    ASSERT_TRUE(window->state().m_bBusy);

    Click(Control<QPushButton>(page(), 1036));
    EXPECT_EQ(opened.size(), 1) << "Help refused";
    {
        QSettings before(lib.settingsFile(), QSettings::IniFormat);
        // The Connections group is removed first, so the value read afterwards can only come from
        // this save.
        before.remove("Connections");
        before.sync();
    }
    Click(Control<QPushButton>(page(), 1035));
    QSettings saved(lib.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Connections/Varnis sensor/Location").toString(), "Test bench") << "not saved";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(window->state().m_bBusy) << "the save ended the wait for the read";
    // The wait cursor stays set while the held read is pending.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    SaveScreenshot(*window, "sensor_page_bookmark_saved_while_busy");

    sensor.server.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog().isVisible() && Idle(); }, 20000));
    // The settings dialog opened by the released read is closed with Escape.
    Click(Control<QPushButton>(dialog(), CGlobalSensorSettings::kEscapeId));
}

TEST_F(SettingsAgainstSensor, DhcpOnWritesAtOnceAndTheDialogComesBack) {
    OpenSettings();
    Tab(2);
    // The DHCP radio writes at once, without OK.
    Click(network().dhcpOn());
    // Until the reply the dialog waits, open.
    EXPECT_TRUE(dialog().isVisible());
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(dialog().stayOpen());
    // While the dialog stays open, its buttons 1200, 1027 and 1222 and the editable fields are
    // usable again.
    for (int id : {1200, 1027, 1222}) EXPECT_TRUE(Control<QPushButton>(dialog(), id)->isEnabled()) << id;
    EXPECT_TRUE(dialog().generalPage()->failResultsEdit()->isEnabled());
    EXPECT_TRUE(network().dhcpOff()->isEnabled());
    EXPECT_TRUE(network().field(Ids::kXmlPortId)->isEnabled());
    // With DHCP on, the address fields are disabled.
    EXPECT_FALSE(network().field(Ids::kIpIds[0])->isEnabled()) << "the address comes from DHCP";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    SensorGlobalsRecord expected = first;
    expected.dhcp = 1;
    EXPECT_EQ(Wire(Held()), Wire(expected));
    Click(Control<QPushButton>(dialog(), CGlobalSensorSettings::kEscapeId));
}

// The sensor's MAC is asked for on each local adapter; only the second one's
// subnet has a responder that knows it.
TEST_F(SettingsAgainstSensor, DhcpBookmarkTakesTheAddressWhereTheMacAnswers) {
    SensorGlobalsRecord dhcp = first;
    dhcp.dhcp = 1;
    // The sensor is switched to DHCP behind the window's back. Opening the settings makes the
    // window read it again, which the assertion on SensorDHCPactive checks.
    vt::sim::setSensorGlobals(sensor.parameters, dhcp);
    // The sensor page shows the settings as the program reads them again.
    OpenSettings();
    Click(Control<QPushButton>(dialog(), CGlobalSensorSettings::kEscapeId));
    ASSERT_EQ(window->state().m_SensorGlobalRecords.network.SensorDHCPactive, 1);

    vt::sim::DiscoveryNetwork responders;
    vt::sim::DiscoveryIdentity other;
    other.mac = "00:0A:3C:00:00:99";
    vt::sim::DiscoveryIdentity ours;
    ours.mac = first.macAddress;
    ours.mask = "255.255.255.240";
    int error = 0;
    ASSERT_TRUE(responders.add(*vt::parseIpv4("127.0.0.20"), other, &error)) << error;
    ASSERT_TRUE(responders.add(*vt::parseIpv4("127.0.0.38"), ours, &error)) << error;
    ::setenv("VT_DISCOVERY_PORT", std::to_string(responders.port()).c_str(), 1);
    ::setenv("VT_DISCOVERY_REPLY_MS", "1000", 1);
    // The window's list of local adapters is replaced by the two test subnets.
    page().setAdapters([] {
        return std::vector<LocalAdapter>{{"127.0.0.17", "255.255.255.240"},
                                         {"127.0.0.33", "255.255.255.240"}};
    });
    // The environment variables are set only around this click and removed straight after it.
    Click(Control<QPushButton>(page(), 1035));
    ::unsetenv("VT_DISCOVERY_PORT");
    ::unsetenv("VT_DISCOVERY_REPLY_MS");
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    QSettings saved(lib.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(saved.value("Connections/Varnis sensor/DHCP").toString(), "ON");
    EXPECT_EQ(saved.value("Connections/Varnis sensor/IPAddress").toString(), "127.0.0.38");
    // The saved mask is the one the answering responder reported.
    EXPECT_EQ(saved.value("Connections/Varnis sensor/NetworkMask").toString(), "255.255.255.240");
    EXPECT_EQ(saved.value("Connections/Varnis sensor/MACAddress").toString(),
              QString::fromStdString(first.macAddress));
}

}  // namespace

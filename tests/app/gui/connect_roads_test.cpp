// The connect roads of the whole program against simulated sensors, through
// the window's own controls: an address typed key by key, a saved connection,
// a sensor found by the scan and then another chosen; the disconnect; every
// way a connect fails; the live image on the port the sensor names.
#include "connect_roads_fixture.h"

#include <QFile>
#include <QTreeWidgetItem>
#include <QUdpSocket>

#include "config/config_manager.h"
#include "config/config_tree_view.h"
#include "config/configuration_buttons.h"
#include "sim/parameter_methods.h"
#include "sim/sensor_globals_record.h"

namespace {

using vt::test::ConnectRoadsTest;
using namespace DialogIds;

TEST_F(ConnectRoadsTest, ATypedAddressConnectsAndTheDisconnectEmptiesTheOctets) {
    window->action(MenuIds::kIpAddress)->trigger();
    ClickAt(*PanelField(1009));
    PressKeys("127.");
    EXPECT_FALSE(window->action(kConnect)->isEnabled()) << "half an address";
    EXPECT_TRUE(StatusPart(7).isEmpty()) << "typing is no connect";
    PressKeys("0");
    ClickAt(*PanelButton(1015));  // still grey: nothing happens
    EXPECT_TRUE(StatusPart(7).isEmpty());
    panel().ClearOctets();

    TypeAddress(Address(), Port());
    EXPECT_TRUE(PanelButton(1015)->isEnabled());
    EXPECT_TRUE(StatusPart(7).isEmpty());
    PressKey(Qt::Key_Return);  // in the port field: connects
    EXPECT_EQ(StatusPart(7), window->text(1018)) << "a connect under way";
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(state().m_nConnectPort, sensor.server.port());
    EXPECT_EQ(StatusPart(2), " " + Address()) << "the typed address is the connection's label";
    EXPECT_EQ(StoredLastConnection(), "") << "a typed address is no saved connection";
    ExpectTableState();

    // A blank typed into a field of a page reaches it (the window's key filter
    // swallows Space only elsewhere).
    auto* name = window->panels().sensorPanel->widget()->findChild<QLineEdit*>("id1027");
    ASSERT_TRUE(name && name->isVisible());
    ClickAt(*name);
    name->selectAll();
    PressKeys("Line 3");
    EXPECT_EQ(name->text(), "Line 3");

    ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
    ExpectConnectFree();
    window->action(MenuIds::kIpAddress)->trigger();
    EXPECT_EQ(panel().octetTexts(), (std::array<QString, 4>{}));
    ExpectTableState();
}

// The overview a connect opens names the sensor at the tree's root as the
// sensor page shows it, and its command bar has the window's face, not the
// picture the connection panel left beneath it.
TEST_F(ConnectRoadsTest, TheOverviewNamesTheSensorOverAPlainCommandBar) {
    TypeAddress(Address(), Port());
    ClickAt(*PanelButton(1015));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    auto& manager = dynamic_cast<CConfigManager&>(*window->panels().configManager);
    const QString name = Field(1027)->text(), location = Field(1028)->text();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(manager.tree()->rootItem()->text(0), name + " [" + location + "]");

    QApplication::processEvents();
    const QImage shown = window->grab().toImage();
    QWidget* bar = manager.buttons();
    const QColor face = bar->palette().color(QPalette::Window);
    // The bar's margin left of its buttons, from top to bottom.
    for (int y : {2, bar->height() / 2, bar->height() - 3})
        EXPECT_EQ(shown.pixelColor(bar->mapTo(window.get(), QPoint(1, y)) * shown.devicePixelRatio()), face)
            << y;
    // Between its buttons and the tree's frame, the whole height: nothing of
    // the picture beneath.
    QWidget* tree = manager.tree();
    const int from =
        bar->mapTo(window.get(), QPoint(manager.buttons()->button(1048)->geometry().right() + 1, 0)).x();
    const int to = tree->mapTo(window.get(), QPoint(0, 0)).x();
    ASSERT_LT(from, to);
    const int top = bar->mapTo(window.get(), QPoint(0, 0)).y();
    int other = 0;
    for (int x = from; x < to; ++x)
        for (int y = top; y < top + bar->height(); ++y)
            other += shown.pixelColor(QPoint(x, y) * shown.devicePixelRatio()) != face;
    EXPECT_EQ(other, 0) << "columns " << from << ".." << to - 1;
    SaveScreenshot(*window, "overview_strip");
}

// A sensor that closes the connection after every reply (it answers in
// HTTP/1.0): the typed address connects to the overview, nothing said (it
// said "The sensor could not be connected"), and the disconnect reaches it.
TEST_F(ConnectRoadsTest, ASensorThatClosesAfterEveryReplyConnectsToTheOverview) {
    sensor.server.setClosingReplies(vt::sim::ClosingReply::Http10);
    TypeAddress(Address(), Port());
    ClickAt(*PanelButton(1015));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1)) << Texts().join('|').toStdString();
    EXPECT_TRUE(prompt.messages().isEmpty()) << Texts().join('|').toStdString();
    auto& manager = dynamic_cast<CConfigManager&>(*window->panels().configManager);
    EXPECT_TRUE(manager.tree()->isVisible());
    EXPECT_EQ(manager.tree()->rootItem()->text(0), Field(1027)->text() + " [" + Field(1028)->text() + "]");
    EXPECT_EQ(StatusPart(2), " " + Address());
    ExpectTableState();
    SaveScreenshot(*window, "overview_of_a_sensor_closing_after_each_reply");

    ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
    ExpectConnectFree();
    EXPECT_EQ(sensor.server.countCalls("xmlDisconnect"), 1u);
    EXPECT_EQ(Texts(), QStringList{window->text(6002)}) << "the disconnect's question alone";
}

// A connect from the panel to a sensor reading in the monitor leaves the
// panel's status texts behind: the status bar shows the sensor and the mode.
TEST_F(ConnectRoadsTest, AConnectFromThePanelIntoTheMonitorShowsTheSensorInTheStatusBar) {
    ActivateAConfiguration();
    sensor.model.setState(2);
    TypeAddress(Address(), Port());
    ClickAt(*PanelButton(1015));
    ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(state().m_bMonitorView);
    EXPECT_NE(StatusPart(1), window->text(1005)) << "not 'Not connected'";
    EXPECT_EQ(StatusPart(2), " " + Address());
    EXPECT_FALSE(StatusPart(3).isEmpty()) << "the sensor's type and software";
    EXPECT_EQ(StatusPart(6), window->text(1015));
    ExpectTableState();
}

// A sensor in a state the program cannot work with, the connection kept by
// Cancel: whichever road the connect came by, the window agrees with the
// connection (the toolbar's connect of a typed address always did): the
// panel is gone, the status bar says "Connected" and names the sensor, not
// "Not connected" and "Choose or enter a sensor", and Disconnect ends it.
TEST_F(ConnectRoadsTest, KeepingAConnectionWithoutAViewLeavesTheConnectionPanelOnEveryRoad) {
    // A saved connection the start preselects, with no address connected yet.
    SavedConnection bench{"Bench", "Hall", "00:0A:3C:12:34:56", Address(), "", "OFF", Port(), ""};
    ASSERT_EQ(panel().SaveConnection(bench), 0);
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    struct Road {
        const char* name;
        std::function<void()> connect;
    } const roads[] = {
        // It connects the selected saved connection and shows the panel to choose another.
        {"the toolbar's Connect of the preselected saved connection",
         [&] {
             ASSERT_FALSE(panel().isVisible());
             ClickAt(*ToolButton(kConnect));
         }},
        {"the panel's Connect",
         [&] {
             TypeAddress(Address(), Port());
             ClickAt(*PanelButton(1015));
         }},
        {"the toolbar's Connect over the shown panel",
         [&] {
             TypeAddress(Address(), Port());
             ClickAt(*ToolButton(kConnect));
         }},
        {"the toolbar's Connect of the last address, the panel hidden",
         [&] {
             ASSERT_FALSE(panel().isVisible());
             ClickAt(*ToolButton(kConnect));
         }},
    };
    sensor.model.setState(1);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Back to the front after the disconnect notice, as a click on it brings it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        prompt.clear();
        prompt.queueAnswer(QMessageBox::Ok);      // -14220
        prompt.queueAnswer(QMessageBox::Cancel);  // 6002: stay connected
        const int connects = Count(CMD_CONNECT);
        ASSERT_NO_FATAL_FAILURE(road.connect());
        ASSERT_TRUE(WaitHandled(CMD_CONNECT, connects + 1));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Texts(), (QStringList{window->text(51316), window->text(6002)}));
        ASSERT_TRUE(state().m_bConnected);

        EXPECT_FALSE(panel().isVisible());
        EXPECT_EQ(StatusPart(1), window->text(1004));
        EXPECT_TRUE(StatusPart(3).contains("K7M-2D Reader")) << StatusPart(3).toStdString();
        EXPECT_TRUE(StatusPart(6).isEmpty()) << StatusPart(6).toStdString();
        EXPECT_TRUE(window->action(kDisconnect)->isEnabled());
        EXPECT_FALSE(window->action(kConnect)->isEnabled());
        EXPECT_FALSE(window->action(MenuIds::kIpAddress)->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no wait cursor";
        ExpectTableState();
        QApplication::processEvents();  // the status bar's layout
        QLabel* sensorPane = window->statusPane(3);
        EXPECT_GE(sensorPane->width(), sensorPane->fontMetrics().horizontalAdvance(sensorPane->text()));
        SaveScreenshot(*window, "kept_connection_without_view");

        // The operator's next step: Disconnect, its question answered OK.
        ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
        EXPECT_EQ(StatusPart(1), window->text(1005));
        ExpectConnectFree();
    }
}

// The first screen names the saved connection used last in status part 2
// (its label after the part's blank, as every later view shows it), so the
// operator sees which sensor Connect reaches; a name too long for the part
// ends in an ellipsis inside it; a last connection that is not listed, or none,
// names nothing.
TEST_F(ConnectRoadsTest, TheFirstScreenNamesTheSavedConnectionConnectReaches) {
    const QString longName = QStringLiteral("Press line 4, hall B, station 12 north side");
    SavedConnection bench{"Bench", "Hall", "00:0A:3C:12:34:56", Address(), "", "OFF", Port(), ""};
    SavedConnection press{longName, "Hall", "00:0A:3C:12:34:57", "127.0.0.77", "", "OFF", "8080", ""};
    ASSERT_EQ(panel().SaveConnection(press), 0);
    ASSERT_EQ(panel().SaveConnection(bench), 0);
    struct Case {
        const char* what;
        QString last;  // "Common/LastConnection" as the start finds it
        bool named;
    };
    const Case cases[] = {
        {"the saved connection used last", "Bench", true},
        {"a name longer than the part", longName, true},
        {"a last connection that is not listed", "Gone", false},
        {"no last connection", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notify.reset();
        window.reset();
        QSettings(lib.settingsFile(), QSettings::IniFormat).setValue("Common/LastConnection", c.last);
        ASSERT_NO_FATAL_FAILURE(StartWindow());
        EXPECT_EQ(StatusPart(1), window->text(1005));
        const QString label = " " + window->dialogControl().FormatConnectionLabel(c.last);
        EXPECT_EQ(StatusPart(2), c.named ? label : QString());
        EXPECT_EQ(QString::fromStdU16String(state().m_strConnectionName), c.named ? c.last : QString());
        EXPECT_EQ(panel().SelectedConnection() != nullptr, c.named);
        ExpectTableState();
        if (!c.named) continue;
        QApplication::processEvents();  // the status bar's layout
        QLabel* pane = window->statusPane(2);
        EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width());
        if (c.last == longName) {
            EXPECT_TRUE(label.endsWith(QStringLiteral("\u2026]"))) << label.toStdString();
            continue;
        }
        EXPECT_EQ(label, "  [Bench]");
        SaveScreenshot(*window, "first_screen_saved_connection");
        // Connect reaches the sensor the status bar names.
        ClickAt(*ToolButton(kConnect));
        ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
        EXPECT_EQ(Connected(), Address());
        EXPECT_EQ(StatusPart(2), label);
        ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
    }
}

// The saved connection a connect used is the one the next start preselects;
// the port field shows the port Connect reaches it on (the simulator's, not
// 8080), picked or preselected.
TEST_F(ConnectRoadsTest, TheSavedConnectionUsedLastIsPreselectedAtTheNextStart) {
    SavedConnection bench{"Bench", "Hall", "00:0A:3C:12:34:56", Address(), "", "OFF", Port(), ""};
    SavedConnection other{"Other", "Hall", "00:0A:3C:12:34:57", "127.0.0.77", "", "OFF", "8080", ""};
    ASSERT_NE(Port(), "8080");
    ASSERT_EQ(panel().SaveConnection(bench), 0);
    ASSERT_EQ(panel().SaveConnection(other), 0);
    ASSERT_EQ(StoredLastConnection(), "Other");

    window->action(MenuIds::kIpAddress)->trigger();
    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Other"));
    EXPECT_EQ(PanelField(1013)->text(), "8080");
    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Bench"));
    EXPECT_EQ(PanelField(1013)->text(), Port());
    ClickAt(*PanelButton(1015));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(StoredLastConnection(), "Bench");
    EXPECT_EQ(window->lastConnection(), "Bench");
    EXPECT_EQ(StatusPart(2), " " + window->dialogControl().FormatConnectionLabel("Bench"));
    ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());

    StartWindow();
    ASSERT_NE(panel().SelectedConnection(), nullptr);
    EXPECT_EQ(panel().SelectedConnection()->name, "Bench");
    window->action(MenuIds::kIpAddress)->trigger();
    EXPECT_EQ(PanelField(1013)->text(), Port());
    SaveScreenshot(*window, "connection_panel_preselected_port");
    // The toolbar's connect with nothing typed connects it.
    ClickAt(*ToolButton(kConnect));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(2));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(state().m_nConnectPort, sensor.server.port());
}

// The first run of scripts/run.sh: the settings it writes for the simulator
// it starts offer the saved connection "Simulator", selected, so the
// toolbar's Connect reaches it; that simulator is a sensor on a running line
// (a configuration active), so Monitor shows readings at once.
TEST_F(ConnectRoadsTest, TheRunScriptsSimulatorIsOfferedAndItsMonitorReads) {
    vt::sim::usePlausibleRecords(sensor.model);
    vt::sim::activateLineConfiguration(sensor.model);
    notify.reset();
    window.reset();
    QFile::remove(lib.settingsFile());  // a fresh build folder
    const std::string command = "python3 '" VT_SOURCE_DIR "/scripts/run_settings.py' '" +
                                lib.settingsFile().toStdString() + "' --address " + sensor.server.address() +
                                " --port " + Port().toStdString() + " --live-port 50002";
    ASSERT_EQ(std::system(command.c_str()), 0);

    StartWindow();
    ASSERT_NE(panel().SelectedConnection(), nullptr);
    EXPECT_EQ(panel().SelectedConnection()->name, "Simulator");
    EXPECT_TRUE(window->action(kConnect)->isEnabled());
    SaveScreenshot(*window, "run_script_first_screen");
    ClickAt(*ToolButton(kConnect));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(StatusPart(2), " " + window->dialogControl().FormatConnectionLabel("Simulator"));

    sensor.readings.setRate(std::chrono::milliseconds(100));
    const QImage before = window->panels().imageView->surface();
    ClickMode(kModeMonitor);
    ASSERT_TRUE(WaitHandled(CMD_MONITOR_ON));
    EXPECT_TRUE(state().m_bMonitorView);
    EXPECT_EQ(sensor.model.state(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().m_nTotalReadings >= 2; }, 20000));
    ASSERT_TRUE(StopReadings());
    EXPECT_GE(state().m_nGoodReadings, 2);  // every code of the line is read
    EXPECT_EQ(state().m_nReadCount, 1);     // the shown reading's code
    EXPECT_NE(window->panels().imageView->surface(), before);
    EXPECT_GT(window->panels().messageList->count(), 0);
    ExpectTableState();
    SaveScreenshot(*window, "run_script_monitor");
}

// A sensor found by the scan is connected; after the disconnect the saved
// connection the operator selects is, whichever connect button is used.
TEST_F(ConnectRoadsTest, AfterAConnectFromTheScanTheNextConnectGoesWhereTheOperatorChose) {
    vt::test::QueryEveryHost everyHost;
    vt::test::SimulatedSubnet net;
    net.add(3, vt::test::SimulatedSubnet::sensor("Scanned", "00:0A:3C:00:00:33"));
    // A scanned sensor is connected on 8080.
    vt::test::SimulatedSensor scanned(net.hostText(3), 8080);
    ASSERT_TRUE(scanned.Start()) << scanned.error();
    SavedConnection bench{"Bench", "Hall", "00:0A:3C:12:34:56", Address(), "", "OFF", Port(), ""};
    ASSERT_EQ(panel().SaveConnection(bench), 0);

    window->action(MenuIds::kIpAddress)->trigger();
    ASSERT_NO_FATAL_FAILURE(FindSensors(net, 1));
    ClickAt(*ScanButton(1016));  // Save: "Scanned" on 8080
    ClickAt(*ScanButton(1015));  // Connect
    EXPECT_FALSE(panel().scanDialog()->isVisible());
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(Connected().toStdString(), net.hostText(3));
    EXPECT_EQ(scanned.server.countCalls("xmlConnect"), 1u);
    EXPECT_EQ(state().m_bConnectFromScan, 0) << "the connect's reply used the scan's choice up";
    ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());

    // The panel's Connect with "Bench" selected.
    window->action(MenuIds::kIpAddress)->trigger();
    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Bench"));
    ClickAt(*PanelButton(1015));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(2));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(sensor.server.countCalls("xmlConnect"), 1u);
    ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());

    // The toolbar's connect while the panel shows "Scanned" selected.
    window->action(MenuIds::kIpAddress)->trigger();
    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Scanned"));
    ClickAt(*ToolButton(kConnect));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(3));
    EXPECT_EQ(Connected().toStdString(), net.hostText(3));
    EXPECT_EQ(scanned.server.countCalls("xmlConnect"), 2u);
    EXPECT_EQ(StoredLastConnection(), "Scanned");
    ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
}

// A sensor saved with a port of its own (not 8080) and found by the scan is
// reached on that port by the scan's Connect, whichever saved connection the
// panel shows selected: the one saved for it is known by its address or by
// its MAC address (any case; a DHCP sensor's address moves).
TEST_F(ConnectRoadsTest, TheScansConnectReachesASensorOnThePortSavedForIt) {
    vt::test::QueryEveryHost everyHost;
    vt::test::SimulatedSubnet net;
    const std::string mac = "00:0A:3C:00:00:44";
    net.add(4, vt::test::SimulatedSubnet::sensor("Line 4", mac));
    vt::test::SimulatedSensor scanned(net.hostText(4));  // on a port of its own
    ASSERT_TRUE(scanned.Start()) << scanned.error();
    ASSERT_NE(scanned.server.port(), 8080);
    const QString host = QString::fromStdString(net.hostText(4));
    const QString port = QString::number(scanned.server.port());
    SavedConnection bench{"Bench", "Hall", "00:0A:3C:12:34:56", Address(), "", "OFF", Port(), ""};
    ASSERT_EQ(panel().SaveConnection(bench), 0);

    struct Case {
        const char* name;
        SavedConnection line4;
        QString selected;
    } const cases[] = {
        {"saved with its address, another one selected",
         {"Line 4", "Hall", "00:0A:3C:00:00:99", host, "", "OFF", port, ""},
         "Bench"},
        {"saved with its MAC under an old address, itself selected",
         {"Line 4", "Hall", QString::fromStdString(mac).toLower(), QString::fromStdString(net.hostText(9)),
          "", "OFF", port, ""},
         "Line 4"},
    };
    int connects = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(panel().SaveConnection(c.line4), 0);  // a replace, answered Yes
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->action(MenuIds::kIpAddress)->trigger();
        ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), c.selected));
        ASSERT_NO_FATAL_FAILURE(FindSensors(net, 1));
        prompt.clear();
        ClickAt(*ScanButton(1015));  // Connect
        EXPECT_FALSE(panel().scanDialog()->isVisible());
        ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(++connects));
        EXPECT_TRUE(prompt.messages().isEmpty()) << Texts().join('|').toStdString();
        EXPECT_EQ(scanned.server.countCalls("xmlConnect"), std::size_t(connects));
        EXPECT_EQ(Connected(), host);
        EXPECT_EQ(state().m_nConnectPort, scanned.server.port());
        EXPECT_EQ(StatusPart(1), window->text(1004));
        EXPECT_EQ(StatusPart(2), " " + host) << "a scanned address is no saved connection";
        ExpectTableState();
        ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
    }
    EXPECT_EQ(sensor.server.countCalls("xmlConnect"), 0u) << "never the selected one's sensor";
}

// Every way a connect fails ends the library's session (the sensor is told
// "xmlDisconnect" where it answered "xmlConnect", the heartbeat ends) and
// leaves the connect commands free.
TEST_F(ConnectRoadsTest, EveryFailedConnectEndsTheSessionAndFreesTheConnect) {
    QUdpSocket probe;  // a port where nothing listens
    ASSERT_TRUE(probe.bind(QHostAddress(Address()), 0));
    const QString closedPort = QString::number(probe.localPort());
    probe.close();
    const vt::sim::SensorState::Identity normal = sensor.identity.identity();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool answered;      // "xmlConnect" was answered: "xmlDisconnect" follows
        bool resets;        // the message is an error: the window is reset (octets emptied)
        QString says = {};  // what the message says, when the case is about its text
    };
    auto identity = [&](auto change) {
        return [&, change] {
            auto id = normal;
            change(id);
            sensor.identity.setIdentity(id);
        };
    };
    const Case cases[] = {
        {"nothing listens", [] {}, false, false},
        {"in use", identity([](auto& id) { id.connectStatus = -107; }), true, false},
        {"a warning of the sensor's", identity([](auto& id) { id.connectStatus = 3; }), true, false,
         window->text(51314).arg(3)},
        {"state unreadable",
         [&] { sensor.model.script().push("xmlGetState", vt::sim::ScriptedReply::wrongType()); }, true, true},
        {"software too old", identity([](auto& id) { id.softwareVersion = "2000"; }), true, true},
        {"another family", identity([](auto& id) { id.sensorType = "R5T-1D"; }), true, true},
        {"type not served", identity([](auto& id) {
             id.sensorType = "K7M-9X";
             id.compatibleSensorTypes = {"K7M-9X"};
         }),
         true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sensor.identity.setIdentity(normal);
        k.arrange();
        sensor.server.clearCalls();
        prompt.clear();
        const int connects = Count(CMD_CONNECT);
        window->action(MenuIds::kIpAddress)->trigger();
        panel().ClearOctets();
        TypeAddress(Address(), k.answered || k.resets ? Port() : closedPort);
        PressKey(Qt::Key_Return);
        ASSERT_TRUE(WaitHandled(CMD_CONNECT, connects + 1));
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(state().m_bConnected);
        EXPECT_EQ(prompt.messages().size(), 1) << Texts().join('|').toStdString();
        if (!k.says.isEmpty()) {
            EXPECT_EQ(Texts().value(0), k.says);
        }
        int unused = 0;
        EXPECT_EQ(GetState(&unused), COMM_NOT_CONNECTED) << "the library's session ended";
        EXPECT_EQ(sensor.server.countCalls("xmlDisconnect"), k.answered ? 1u : 0u);
        ExpectConnectFree();
        if (!k.resets) {
            // The message did not reset the window: the panel still shows the address.
            EXPECT_TRUE(panel().isVisible());
            EXPECT_EQ(panel().octetTexts()[0], Address().section('.', 0, 0));
            EXPECT_TRUE(PanelButton(1015)->isEnabled());
        } else {
            EXPECT_EQ(panel().octetTexts(), (std::array<QString, 4>{})) << "the reset empties them";
        }
        ExpectTableState();
    }
    // And a connect that works follows.
    sensor.identity.setIdentity(normal);
    window->action(MenuIds::kIpAddress)->trigger();
    panel().ClearOctets();
    TypeAddress(Address(), Port());
    PressKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
}

// The live image streams on the port the sensor's global settings name.
TEST_F(ConnectRoadsTest, TheLiveImageComesOnThePortTheSensorNames) {
    constexpr uint16_t kVideoPort = 50102;
    sensor.liveImage.stop();
    auto globals = vt::sim::sensorGlobals(sensor.parameters);
    globals.liveImagePort = kVideoPort;
    vt::sim::setSensorGlobals(sensor.parameters, globals);
    ASSERT_EQ(sensor.liveImage.start(*vt::parseIpv4(sensor.server.address().c_str()), kVideoPort), 0);

    TypeAddress(Address(), Port());
    PressKey(Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(state().m_nLiveImagePort, kVideoPort);
    state().m_bBusy = 1;
    window->PostSensorCommand(CMD_START_LIVE_IMAGE);
    ASSERT_TRUE(WaitHandled(CMD_START_LIVE_IMAGE));
    ASSERT_TRUE(WaitHandled(SN_LIVE_IMAGE_FRAME)) << "frames arrive";
    EXPECT_GE(sensor.liveImage.handshakesReceived(), 1);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Texts().join('|').toStdString();
}

}  // namespace

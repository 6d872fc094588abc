// What the connection panel shows is where Connect goes: a saved connection
// picked over a half-typed address, the buttons and the status bar after a
// delete and after Close, the saved connection's port that cannot be typed
// over. Through the window's own controls against a simulated sensor.
#include "connect_roads_fixture.h"

#include <QToolTip>
#include <QUdpSocket>

namespace {

using vt::test::ConnectRoadsTest;
using namespace DialogIds;

struct PanelChoiceTest : ConnectRoadsTest {
    // "Bench" is the simulator on its own port (not 8080); "Other" another sensor.
    SavedConnection Bench() const {
        return SavedConnection{"Bench", "Hall", "00:0A:3C:12:34:56", Address(), "", "OFF", Port(), ""};
    }
    static SavedConnection Other() {
        return SavedConnection{"Other", "Hall", "00:0A:3C:12:34:57", "127.0.0.77", "", "OFF", "8080", ""};
    }
    // A port of the simulator's address where nothing listens.
    QString ClosedPort() const {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress(Address()), 0)) return {};
        return QString::number(probe.localPort());
    }
    bool ConnectOn() { return PanelButton(1015)->isEnabled(); }
    bool ToolbarConnectOn() {
        return window->action(kConnect)->isEnabled() && window->action(MenuIds::kConnect)->isEnabled();
    }
    QString Label(const QString& name) { return " " + window->dialogControl().FormatConnectionLabel(name); }
};

// One digit typed, a port typed for that address, then a saved connection
// picked: the pick is the operator's choice, so the panel shows it alone
// (octets emptied, its own port) and Connect, the panel's or the toolbar's,
// reaches it there, not at its address with the typed port.
TEST_F(PanelChoiceTest, ASavedConnectionPickedOverAHalfTypedAddressIsWhereConnectGoes) {
    ASSERT_EQ(panel().SaveConnection(Bench()), 0);
    ASSERT_EQ(panel().SaveConnection(Other()), 0);
    const QString closed = ClosedPort();
    ASSERT_FALSE(closed.isEmpty());
    struct Road {
        const char* name;
        int button;  // 0: the panel's Connect
    } const roads[] = {{"the panel's Connect", 0}, {"the toolbar's Connect", kConnect}};
    int connects = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Back to the front after the disconnect notice, as a click on it brings it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->action(MenuIds::kIpAddress)->trigger();
        ASSERT_TRUE(panel().isVisible());
        ClickAt(*PanelField(1009));
        PressKeys("1");
        ASSERT_FALSE(PanelField(1013)->isReadOnly()) << "the port of a typed address";
        ClickAt(*PanelField(1013));
        PanelField(1013)->selectAll();
        PressKeys(closed);
        ASSERT_EQ(PanelField(1013)->text(), closed);
        ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Bench"));

        EXPECT_EQ(panel().octetTexts(), (std::array<QString, 4>{}));
        EXPECT_EQ(PanelField(1013)->text(), Port());
        ASSERT_TRUE(ConnectOn());
        ASSERT_TRUE(ToolbarConnectOn());
        prompt.clear();
        ClickAt(road.button ? *ToolButton(road.button) : *PanelButton(1015));
        ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(++connects)) << Texts().join('|').toStdString();
        EXPECT_TRUE(prompt.messages().isEmpty()) << Texts().join('|').toStdString();
        EXPECT_EQ(Connected(), Address());
        EXPECT_EQ(state().m_nConnectPort, sensor.server.port());
        EXPECT_EQ(StatusPart(2), Label("Bench"));
        ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
    }
    EXPECT_EQ(sensor.server.countCalls("xmlConnect"), 2u);
}

// Typed over a picked connection, the address is half typed: Connect is off
// on the panel and the toolbar; emptied again, the pick is back with its
// Connect and Delete.
TEST_F(PanelChoiceTest, AnOctetTypedOverAPickTurnsConnectOffAndEmptiedItBack) {
    ASSERT_EQ(panel().SaveConnection(Other()), 0);
    ASSERT_EQ(panel().SaveConnection(Bench()), 0);
    window->action(MenuIds::kIpAddress)->trigger();
    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Bench"));
    ClickAt(*PanelField(1009));
    PressKeys("12");
    EXPECT_FALSE(ConnectOn());
    EXPECT_FALSE(ToolbarConnectOn());
    EXPECT_FALSE(PanelButton(1173)->isEnabled()) << "a typed address is no saved connection";
    ClickAt(*ToolButton(kConnect));
    EXPECT_EQ(Count(CMD_CONNECT), 0);

    PressKey(Qt::Key_Backspace);
    PressKey(Qt::Key_Backspace);
    EXPECT_TRUE(ConnectOn());
    EXPECT_TRUE(ToolbarConnectOn());
    EXPECT_TRUE(PanelButton(1173)->isEnabled());
    EXPECT_EQ(PanelField(1013)->text(), Port());
    ClickAt(*PanelButton(1015));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(state().m_nConnectPort, sensor.server.port());
}

// After a delete nothing is selected: Connect is off on the panel and the
// toolbar, and the status bar names no deleted connection. Closed and
// opened again, the panel selects the connection used last with its Delete
// and Connect on, and Connect reaches it.
TEST_F(PanelChoiceTest, AfterADeleteConnectIsOffAndCloseBringsTheLastConnectionBack) {
    struct Case {
        const char* name;
        QString deleted;
        QString kept;  // the connection selected after Close, named in the status bar
    } const cases[] = {
        {"another connection than the last one", "Other", "Bench"},
        {"the last connection", "Bench", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start with both saved (again), "Bench" used last.
        ASSERT_EQ(panel().SaveConnection(Other()), 0);
        ASSERT_EQ(panel().SaveConnection(Bench()), 0);
        ASSERT_NO_FATAL_FAILURE(StartWindow());
        ASSERT_EQ(StatusPart(2), Label("Bench"));

        window->action(MenuIds::kIpAddress)->trigger();
        ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), c.deleted));
        ClickAt(*PanelButton(1173));  // Delete, answered Yes
        ASSERT_EQ(NameRowOf(panel(), c.deleted), -1);
        EXPECT_EQ(panel().SelectedConnection(), nullptr);
        EXPECT_FALSE(ConnectOn());
        EXPECT_FALSE(ToolbarConnectOn());
        EXPECT_FALSE(PanelButton(1173)->isEnabled());
        EXPECT_FALSE(StatusPart(2).contains(c.deleted)) << StatusPart(2).toStdString();
        SaveScreenshot(*window, "connection_panel_after_delete");
        const int connects = Count(CMD_CONNECT);
        ClickAt(*ToolButton(kConnect));
        EXPECT_EQ(Count(CMD_CONNECT), connects);

        ClickAt(*PanelButton(1016));  // Close
        ASSERT_FALSE(panel().isVisible());
        window->action(MenuIds::kIpAddress)->trigger();
        ASSERT_TRUE(panel().isVisible());
        const SavedConnection* selected = panel().SelectedConnection();
        EXPECT_EQ(selected ? selected->name : QString(), c.kept);
        EXPECT_EQ(PanelButton(1173)->isEnabled(), !c.kept.isEmpty());
        EXPECT_EQ(ConnectOn(), !c.kept.isEmpty());
        EXPECT_EQ(ToolbarConnectOn(), !c.kept.isEmpty());
        EXPECT_EQ(StatusPart(2), c.kept.isEmpty() ? QString() : Label(c.kept));
        if (c.kept.isEmpty()) continue;
        ClickAt(*PanelButton(1015));
        ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(connects + 1));
        EXPECT_EQ(Connected(), Address());
        ASSERT_NO_FATAL_FAILURE(DisconnectByToolbar());
    }
}

// A save that replaces the connection the status bar names (the same
// address under a new name) leaves no name of a connection that is gone;
// Close selects the new one, used last, names it, and the toolbar's Connect
// reaches it.
TEST_F(PanelChoiceTest, TheStatusBarNamesNoReplacedConnectionAndCloseNamesTheOneSelected) {
    ASSERT_EQ(panel().SaveConnection(Other()), 0);
    ASSERT_EQ(panel().SaveConnection(Bench()), 0);
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    ASSERT_EQ(StatusPart(2), Label("Bench"));

    window->action(MenuIds::kIpAddress)->trigger();
    SavedConnection renamed = Bench();
    renamed.name = "Line 2";
    ASSERT_EQ(panel().SaveConnection(renamed), 0);  // replaces "Bench", answered Yes
    ASSERT_EQ(NameRowOf(panel(), "Bench"), -1);
    EXPECT_NE(StatusPart(2), Label("Bench"));
    EXPECT_TRUE(StatusPart(2).isEmpty()) << StatusPart(2).toStdString();

    ClickAt(*PanelButton(1016));  // Close
    ASSERT_NE(panel().SelectedConnection(), nullptr);
    EXPECT_EQ(panel().SelectedConnection()->name, "Line 2");
    EXPECT_EQ(StatusPart(2), Label("Line 2"));
    ASSERT_TRUE(ToolbarConnectOn());
    ClickAt(*ToolButton(kConnect));
    ASSERT_NO_FATAL_FAILURE(ConnectedToOverview(1));
    EXPECT_EQ(Connected(), Address());
    EXPECT_EQ(StatusPart(2), Label("Line 2"));
}

// The port of a picked saved connection is read-only and looks it: no
// focus, no typing, a face that is not the editable field's, and a hint
// that says how to use another port; a typed address's port is editable.
TEST_F(PanelChoiceTest, TheSavedConnectionsPortIsReadOnlyAndSaysHowToTypeAnother) {
    ASSERT_EQ(panel().SaveConnection(Bench()), 0);
    window->action(MenuIds::kIpAddress)->trigger();
    QLineEdit* port = PanelField(1013);
    ClickAt(*PanelField(1009));
    PressKeys("1");
    const QColor editable = port->palette().color(QPalette::Base);
    EXPECT_EQ(port->focusPolicy() & Qt::ClickFocus, Qt::ClickFocus);
    ClickAt(*port);
    EXPECT_EQ(QApplication::focusWidget(), port);
    EXPECT_TRUE(port->toolTip().isEmpty());
    ClickAt(*PanelField(1009));
    PressKey(Qt::Key_Backspace);

    ASSERT_NO_FATAL_FAILURE(ClickConnection(panel(), "Bench"));
    ASSERT_EQ(port->text(), Port());
    EXPECT_TRUE(port->isReadOnly());
    EXPECT_EQ(port->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(port->palette().color(QPalette::Base), editable) << "it looks like the editable field";
    EXPECT_EQ(port->toolTip(), window->text(8718));
    ClickAt(*port);
    EXPECT_NE(QApplication::focusWidget(), port);
    EXPECT_TRUE(QToolTip::isVisible()) << "a click on it says why it takes nothing";
    EXPECT_EQ(QToolTip::text(), window->text(8718));
    for (QWidget* tip : QApplication::topLevelWidgets())
        if (tip->inherits("QTipLabel") && tip->isVisible())
            SaveScreenshot(*tip, "connection_panel_port_hint");
    PressKeys("9");
    EXPECT_EQ(port->text(), Port());
    SaveScreenshot(panel(), "connection_panel_saved_port_read_only");

    // The hint's way: the address typed, the port is the operator's again.
    ClickAt(*PanelField(1009));
    PressKeys("1");
    EXPECT_FALSE(port->isReadOnly());
    EXPECT_NE(port->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(port->palette().color(QPalette::Base), editable);
    EXPECT_TRUE(port->toolTip().isEmpty());
}

}  // namespace

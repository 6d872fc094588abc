#pragma once
// The whole window against a simulated sensor with the connection panel's
// controls at hand: its fields and buttons, the toolbar, the status bar, the
// scan dialog, and the steps a connect takes.
#include "window_roads_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>

#include "connection/bookmark.h"
#include "connection/connect_netscan.h"
#include "controls/grid_ctrl.h"
#include "dravik/comm_status.h"
#include "dravik/sensor_commands.h"
#include "real_click.h"
#include "saved_connection_rows.h"
#include "simulated_subnet.h"
#include "window/menu_table.h"

namespace vt::test {

struct ConnectRoadsTest : WindowRoadsFixture {
    CBookmark& panel() { return static_cast<CBookmark&>(*window->panels().connectionPanel); }
    QPushButton* PanelButton(int id) {
        return panel().findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    }
    QLineEdit* PanelField(int id) { return panel().findChild<QLineEdit*>(QStringLiteral("id%1").arg(id)); }
    QStringList Texts() const {
        QStringList out;
        for (const auto& r : prompt.messages()) out << r.text;
        return out;
    }
    QWidget* ToolButton(int id) {
        return window->findChild<QToolBar*>()->widgetForAction(window->action(id));
    }
    QString Address() const { return QString::fromStdString(sensor.server.address()); }
    QString Port() const { return QString::number(sensor.server.port()); }
    QString Connected() { return QString::fromStdU16String(state().m_strConnectAddress); }
    QString StatusPart(int part) { return window->statusPane(part)->text(); }

    // "IP Address...", then the address and the port typed as the operator types them.
    void TypeAddress(const QString& address, const QString& port) {
        window->action(MenuIds::kIpAddress)->trigger();
        ASSERT_TRUE(panel().isVisible());
        ClickAt(*PanelField(1009));
        PressKeys(address);
        PressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), PanelField(1013));
        PressKeys(port);
    }
    void ConnectedToOverview(int connects) {
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST, connects));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(state().m_bConnected);
    }
    void DisconnectByToolbar() {
        const int disconnects = Count(CMD_DISCONNECT);
        ClickAt(*ToolButton(DialogIds::kDisconnect));
        ASSERT_TRUE(WaitHandled(CMD_DISCONNECT, disconnects + 1));
        ASSERT_TRUE(Idle());
        ASSERT_FALSE(state().m_bConnected);
    }
    QString StoredLastConnection() {
        QSettings s(lib.settingsFile(), QSettings::IniFormat);
        return s.value("Common/LastConnection").toString();
    }
    QPushButton* ScanButton(int id) {
        return panel().scanDialog()->findChild<QPushButton*>(QStringLiteral("id%1").arg(id));
    }
    // "Find sensors..." of the shown panel: the subnet as the one zone, then
    // Start search until the sweep has ended with `found` sensors listed.
    void FindSensors(const vt::test::SimulatedSubnet& net, int found) {
        ClickAt(*PanelButton(1014));
        CConnectNetscan& scan = *panel().scanDialog();
        ASSERT_TRUE(scan.isVisible());
        const QStringList network = QString::fromStdString(net.networkText()).split('.');
        const QStringList mask = QString::fromStdString(net.maskText()).split('.');
        for (int i = 0; i < 4; ++i) {
            scan.octet(i)->setText(network[i]);
            scan.octet(4 + i)->setText(mask[i]);
        }
        ClickAt(*ScanButton(1070));
        ASSERT_EQ(scan.zoneList()->count(), 1);
        ClickAt(*ScanButton(1072));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scan.sweepRunning() && !state().m_bBusy; }, 30000));
        ASSERT_EQ(scan.foundCount(), found);
    }
    // The connect commands as a failed or ended connect leaves them: free, and
    // no "Connecting ..." in the status bar.
    void ExpectConnectFree() {
        EXPECT_TRUE(window->action(DialogIds::kConnect)->isEnabled());
        EXPECT_TRUE(window->action(MenuIds::kConnect)->isEnabled());
        EXPECT_NE(StatusPart(7), window->text(1018));
        EXPECT_EQ(state().m_bConnectFromScan, 0);
        EXPECT_EQ(state().m_bBusy, 0);
    }
};

}  // namespace vt::test

/*
 * A gtest fixture for the connection panel. SetUp builds the window from the recording prompt and
 * a fresh CBookmark, requires start-up to return Run, and routes every posted command id into
 * posted. Helpers find controls by object name, type through real key clicks, and write saved
 * connections straight into the INI file or read them back through the window's settings. waitFor
 * pumps events so that asynchronous work can finish between checks.
 */
#pragma once
// The main window with the connection panel plugged in, offscreen, its
// settings in a temporary folder, every box answered by a RecordingPrompt
// and every posted command recorded.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "connection/bookmark.h"
#include "connection/connect_netscan.h"
#include "controls/grid_ctrl.h"
#include "gui_test_support.h"
#include "services/recording_prompt.h"
#include "window/main_window.h"

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("VT_ALLOW_LOOPBACK_SENSOR", "1", 1);
        MainPanels panels;
        panels.connectionPanel = std::make_unique<CBookmark>();
        window = std::make_unique<CVarnisDatamatrixDlg>(prompt, std::move(panels));
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        window->setCommandPoster([this](int id) { posted.push_back(id); });
        window->show();
        panel().show();
        QApplication::processEvents();
        // Drops any boxes shown during start-up, so messages() holds only what the test itself
        // caused.
        prompt.clear();
    }
    void TearDown() override {
        // Destroys the window first. Members are destroyed in reverse order of declaration, so
        // posted, which the poster lambda captures through this, would otherwise go before the
        // window.
        window.reset();
        ::unsetenv("VT_ALLOW_LOOPBACK_SENSOR");
    }

    CBookmark& panel() { return static_cast<CBookmark&>(*window->panels().connectionPanel); }
    MainDialogState& state() { return window->state(); }
    QString text(int id) const { return window->text(id); }
    template <class W = QWidget>
    W* control(QWidget& parent, int id) {
        // Controls are named "id" plus their number, so control 1013 is looked up as "id1013". The
        // result is null if no child has that name or it is not a W.
        return parent.findChild<W*>(QStringLiteral("id%1").arg(id));
    }
    QLineEdit* edit(int id) { return control<QLineEdit>(panel(), id); }
    QPushButton* button(int id) { return control<QPushButton>(panel(), id); }
    void type(QLineEdit* field, const QString& text) {
        // Focus comes first so the key clicks reach this field. Each key arrives singly, as a
        // person's typing would, so per-key checks run.
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, text);
    }
    // The texts of the message boxes shown since the last clear.
    QStringList messages() const {
        QStringList out;
        for (const auto& r : prompt.messages()) out << r.text;
        return out;
    }
    // The error text of a program code (its low 16 bits name the string).
    QString errorText(int code) const { return text(code & 0xFFFF); }

    // A saved connection written straight into the settings file.
    void store(const SavedConnection& c) {
        QSettings s(lib.settingsFile(), QSettings::IniFormat);
        // All values of one connection share the group "Connections/<name>/", for example
        // Connections/Press/XMLPort.
        const QString g = QStringLiteral("Connections/") + c.name + '/';
        s.setValue(g + "Location", c.location);
        s.setValue(g + "MACAddress", c.macAddress);
        s.setValue(g + "IPAddress", c.ipAddress);
        s.setValue(g + "NetworkMask", c.networkMask);
        s.setValue(g + "DHCP", c.dhcp);
        s.setValue(g + "XMLPort", c.xmlPort);
        s.setValue(g + "VideoPort", c.videoPort);
    }
    QStringList storedNames() {
        window->settings().CountConnections();
        QStringList names;
        for (const QString& key : window->settings().connectionKeys()) {
            SavedConnection c;
            window->settings().ReadConnection(key, c);
            names << c.name;
        }
        return names;
    }
    static SavedConnection conn(const QString& name, const QString& ip,
                                const QString& mac = "00:0A:3C:00:00:01", const QString& dhcp = "OFF",
                                const QString& mask = {}) {
        return SavedConnection{name, "Hall", mac, ip, mask, dhcp, "8080", "50002"};
    }

    // Waits, handling events, until the condition holds (false after the limit).
    static bool waitFor(const std::function<bool()>& done, int limitMs = 20000) {
        QElapsedTimer t;
        t.start();
        // The condition is tested before any waiting, so one that already holds returns true at
        // once. Each round then handles events for up to 20 ms and waits 5 ms more.
        while (!done()) {
            if (t.elapsed() > limitMs) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(5);
        }
        return true;
    }

    // Declared first, so it is destroyed last, after the window that uses its settings file.
    LibCopy lib;
    RecordingPrompt prompt;
    std::unique_ptr<CVarnisDatamatrixDlg> window;
    std::vector<int> posted;
};

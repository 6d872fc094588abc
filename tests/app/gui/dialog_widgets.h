// The main window's widgets against what the state rules say for its
// state: toolbar, menu entries, popups, wizard buttons, mode statics, status
// bar, page title and icons.
#pragma once
#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "core/dialog_state_rules.h"
#include "window/main_window.h"

// The widgets show what the rules say for the window's state.
inline void ExpectWidgetsMatch(CVarnisDatamatrixDlg& window, const DialogControls& c,
                               const QString& sensorInfo) {
    // Toolbar buttons are checked for both enabled and pressed (checked) state. The command id is
    // streamed into each expectation, so a failure names the button.
    for (const ToolButtonState& t : c.toolbar) {
        QAction* a = window.action(t.command);
        EXPECT_EQ(a->isEnabled(), t.enabled) << t.command;
        EXPECT_EQ(a->isChecked(), t.pressed) << t.command;
    }
    for (const MenuItemState& m : c.menu) {
        QAction* a = window.action(m.command);
        EXPECT_EQ(a->isEnabled(), m.enabled) << m.command;
        // A zero textId means the rule sets no text for this entry, so only its enabled state is
        // compared.
        if (m.textId) {
            // Only the part before the first tab is compared, so a resource string "Open\tCtrl+O"
            // must show as the action text "Open".
            EXPECT_EQ(a->text(), window.text(m.textId).section(QChar(9), 0, 0)) << m.command;
        }
    }
    // The popups are found by their text id and checked through their menu action, which is the
    // entry that enables or greys the whole submenu.
    EXPECT_EQ(window.popupOfText(200)->menuAction()->isEnabled(), c.configMenu);
    EXPECT_EQ(window.popupOfText(440)->menuAction()->isEnabled(), c.passwordMenu);
    // All three wizard buttons follow the single wizardButtons flag.
    for (int id : {1026, 1027, 1028}) EXPECT_EQ(window.wizardButton(id)->isEnabled(), c.wizardButtons) << id;
    // Only the static the rules name as active may have look 1; each other mode static must have
    // another look.
    for (int id : {DialogIds::kModeConfiguration, DialogIds::kModeMonitor, DialogIds::kModeService})
        EXPECT_EQ(window.modeStatic(id)->property("look").toInt() == 1, id == c.activeModeStatic) << id;
    // Part 5 is skipped here because it carries the lock icon, which is checked by pixmap below.
    for (int part = 1; part < 8; ++part) {
        if (part == 5) continue;
        const StatusPart& p = c.status[std::size_t(part)];
        const QString shown = window.statusPane(part)->text();
        switch (p.kind) {
            case StatusText::Empty:
                EXPECT_TRUE(shown.isEmpty()) << part;
                break;
            case StatusText::String:
                EXPECT_EQ(shown, window.text(p.stringId)) << part;
                break;
            case StatusText::SensorInfo:
                EXPECT_EQ(shown, sensorInfo);
                break;
            case StatusText::Readings:
                // The text is built from the live count, so 42 readings must show as "Readings:
                // 42".
                EXPECT_EQ(shown, QStringLiteral("Readings: %1").arg(window.state().m_nTotalReadings));
                break;
            case StatusText::ConnectionLabel:
            // The text of these parts is not compared.
            case StatusText::Keep:
                break;
        }
    }
    // A zero pageTitleId means the title label must be empty.
    EXPECT_EQ(window.pageTitleLabel()->text(), c.pageTitleId ? window.text(c.pageTitleId) : QString());
    // Icons are checked only for presence: None means no pixmap, and any other value means some
    // pixmap.
    EXPECT_EQ(window.statusPane(0)->pixmap().isNull(), c.statusIcon == StatusIcon::None);
    EXPECT_EQ(window.statusPane(5)->pixmap().isNull(), c.lockIcon == StatusIcon::None);
}

// The main window's own buttons (the wizard's, the toolbar's) beside a field
// of the code definition page being edited, in the program's whole window
// against the simulated sensor: refused while busy without leaving the
// field, also while the window waits for a call of its own (a click into
// another field too); after the box of a field's check, drawn as before.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "editor_window_fixture.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <functional>
#include <utility>

#include "codedef/code_definition_tabctrl.h"
#include "codedef/config_code_def_tab3_ecc200.h"
#include "codedef/config_code_definition.h"
#include "codedef/config_code_definition_tab1.h"
#include "controls/button_draw.h"
#include "core/code_types.h"
#include "core/dialog_state_rules.h"
#include "real_click.h"
#include "window/dialog_control.h"

namespace vt::test {
namespace {

using namespace DialogIds;

constexpr int kItemCodeType = 32;

struct WindowButtons : EditorWindowTest {
    void TearDown() override {
        sensor.server.releaseHeld();
        EditorWindowTest::TearDown();
    }
    CConfigCodeDefinition& page() {
        return *dynamic_cast<CConfigCodeDefinition*>(window->panels().codeDefinition.get());
    }
    // Configuration 1, Data Matrix, its search area inside the picture (top
    // 21, bottom 300, right 400, left 100: a drag moves it), open on the
    // code definition page.
    void OpenCodeDefinition() {
        Seed({{kItemCodeType, CODE_TYPE_ECC200}, {11, 21}, {12, 300}, {13, 400}, {14, 100}});
        Connect();
        EditExisting();
        Click(kCodeDefinition);
        ASSERT_EQ(state().m_nWizardStep, 11);
        prompt.clear();
    }
    // The search area's centre dragged 40 picture pixels right and down, as
    // the platform hands the mouse to the window.
    void DragTheSearchArea() {
        const ImageRect woi = state().m_rcWoi;
        QWidget* picture = window->panels().imageView->widget();
        const QRect area = window->panels().imageView->PictureArea();
        const auto at = [&](int x, int y) {
            return picture->mapTo(window.get(),
                                  area.topLeft() + QPoint(x * area.width() / 640, y * area.height() / 480));
        };
        const int x = (woi.x1 + woi.x2) / 2, y = (woi.y1 + woi.y2) / 2;
        QWindow* top = window->windowHandle();
        QTest::mousePress(top, Qt::LeftButton, {}, at(x, y));
        QTest::mouseMove(top, at(x + 40, y + 40));
        QTest::mouseRelease(top, Qt::LeftButton, {}, at(x + 40, y + 40));
    }
    // The Data Matrix tab shown, its data read.
    CConfigCodeDefTab3ECC200* ShowDataMatrixTab() {
        QTabBar* tabs = page().tabs()->tabBar();
        const int gets = Count(CMD_GET_ECC200_DATA);
        ClickAt(*tabs, tabs->tabRect(2).center());
        if (!WaitHandled(CMD_GET_ECC200_DATA, gets + 1) || !Idle()) return nullptr;
        return dynamic_cast<CConfigCodeDefTab3ECC200*>(page().codeTab());
    }
    QAbstractButton* Tool(int command) {
        return qobject_cast<QAbstractButton*>(
            window->findChild<QToolBar*>()->widgetForAction(window->action(command)));
    }
};

// "Revert to enhanced settings" on the Data Matrix tab, its reply held: the
// window is busy. A field typed meanwhile holds a value out of range; a
// click on Next, < Back, Escape or a zoom tool is refused and takes no focus,
// so the field is not left and its check shows no box while busy (Next and
// < Back used to take the focus and show 9861). The buttons look as before:
// none drawn pressed, the zoom tools up (zoom-in used to stay drawn in use,
// the tool off, also after the reply). Once the reply is in, zoom-in shows
// its tool in use when clicked.
TEST_F(WindowButtons, ARefusedClickLeavesTheFieldBeingEditedAlone) {
    OpenCodeDefinition();
    CConfigCodeDefTab3ECC200* tab = ShowDataMatrixTab();
    ASSERT_NE(tab, nullptr);
    const int gets = Count(CMD_GET_ECC200_DATA);

    sensor.server.setFaults("xmlRevertCodeDataSettings", vt::sim::MethodFaults{.hold = true, .times = 1});
    ClickAt(*tab->revertButton(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() > 0; }, 10000));
    ASSERT_TRUE(state().m_bBusy);
    QLineEdit* cols = tab->edit(CConfigCodeDefTab3ECC200::ColsMin);
    ClickAt(*cols);
    ASSERT_EQ(QApplication::focusWidget(), cols);
    cols->selectAll();
    PressKeys("9");  // below the least: leaving the field would say 9861
    for (QAbstractButton* control :
         std::initializer_list<QAbstractButton*>{window->wizardButton(1028), window->wizardButton(1026),
                                                 window->wizardButton(1027), Tool(kZoomIn), Tool(kZoomOut)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_TRUE(control->isEnabled()) << "a click on a button that is off proves nothing";
        ClickAt(*control);
        EXPECT_EQ(QApplication::focusWidget(), cols)
            << "the focus went to " << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        EXPECT_FALSE(control->isDown() || control->isChecked()) << "drawn pressed";
    }
    EXPECT_EQ(window->dialogControl().requests().zoomTool, 0);
    EXPECT_EQ(state().m_nWizardStep, 11);
    SaveScreenshot(*window, "code_definition_busy_window_buttons_refused");

    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_GET_ECC200_DATA, gets + 1));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Messages(), QStringList{window->text(6069)});
    QAction* zoomIn = window->action(kZoomIn);
    EXPECT_FALSE(zoomIn->isChecked()) << "the zoom tool looks in use";
    ClickAt(*Tool(kZoomIn));
    EXPECT_TRUE(zoomIn->isChecked());
    EXPECT_EQ(window->dialogControl().requests().zoomTool, 1);
}

// The count of codes holds a value out of range when the operator drags the
// search area on the picture (the picture takes no focus: the count stays
// being edited), and the sensor holds the area's write: the window waits for
// its own call. A click or double click into the time field, or a click on
// Next, takes no focus meanwhile: the count is not left and its check shows
// no box while the window waits (the click into the field used to take the
// focus, and 9850 came up in the middle of the write). The menus open
// through the window. Once the write is done the area is taken, the count
// still as typed, and the click into the time field checks it as when the
// window is free: the box, the last good count back, the focus kept; Next
// then switches the page.
TEST_F(WindowButtons, AClickDuringTheWindowsOwnCallLeavesTheFieldBeingEditedAlone) {
    OpenCodeDefinition();
    QLineEdit* codes = page().tab1()->codesEdit();
    QLineEdit* time = page().tab1()->timeEdit();
    ASSERT_TRUE(time->isVisible() && time->isEnabled()) << "a click on a field that is off proves nothing";
    const QString kept = codes->text();
    ClickAt(*codes);
    ASSERT_EQ(QApplication::focusWidget(), codes);
    PressKey(Qt::Key_End);
    PressKeys("1");  // one digit more: 11 and up
    const QString typed = codes->text();
    const int left = state().m_Configuration.imageQuality.Left;
    const std::size_t writes = sensor.server.countCalls("xmlSetConfigData");
    sensor.server.setFaults("xmlSetConfigData", vt::sim::MethodFaults{.hold = true, .times = 1});

    bool waited = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!state().m_bBusy.held() || sensor.server.heldNow() == 0) return;
        watch.stop();
        waited = true;
        for (const auto& [name, give] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
                 {"click into the time field", [&] { ClickAt(*time); }},
                 {"double click into the time field", [&] { DoubleClickAt(*time); }},
                 {"click on Next", [&] { ClickAt(*window->wizardButton(1028)); }}}) {
            SCOPED_TRACE(name);
            give();
            EXPECT_EQ(QApplication::focusWidget(), codes)
                << "the focus went to " << QApplication::focusWidget()->objectName().toStdString();
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
            EXPECT_EQ(codes->text(), typed);
        }
        EXPECT_EQ(state().m_nWizardStep, 11);
        QMenuBar* bar = window->menuBar();
        QAction* file = bar->actions().value(0);
        ClickAt(*bar, bar->actionGeometry(file).center());
        EXPECT_EQ(QApplication::activePopupWidget(), file->menu()) << "the menu did not open";
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        SaveScreenshot(*window, "code_definition_field_kept_during_the_search_area_write");
        sensor.server.releaseHeld();
    });
    watch.start();
    DragTheSearchArea();  // its release writes the area and returns once the write is done
    ASSERT_TRUE(waited) << "the window never waited on the write";
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(sensor.server.countCalls("xmlSetConfigData"), writes + 1);
    EXPECT_NE(state().m_Configuration.imageQuality.Left, left) << "the dragged area was not taken";
    EXPECT_EQ(QApplication::focusWidget(), codes);
    EXPECT_EQ(codes->text(), typed);

    ClickAt(*time);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Messages(), QStringList{window->text(9850)});
    EXPECT_EQ(QApplication::focusWidget(), codes);
    EXPECT_EQ(codes->text(), kept);
    ClickAt(*window->wizardButton(1028));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(state().m_nWizardStep, 15);
}

// A count of codes out of range typed on the code definition page, then a
// click on Next, < Back or "Standard recognition": leaving the field shows
// its box (9850) and puts the last good count back, the focus with it. The
// box is up while the operator lets go of the mouse and takes the release;
// the click ends with the box. The control clicked looks as before: not
// drawn pressed (it used to stay so after OK, with no release to come), the
// radio not checked. Next then works with the first click.
TEST_F(WindowButtons, TheClickThatLeavesABadCountEndsWithItsBox) {
    OpenCodeDefinition();
    QLineEdit* codes = page().tab1()->codesEdit();
    const QString kept = codes->text();
    QRadioButton* standard = page().tab1()->radio(0);
    ASSERT_FALSE(standard->isChecked());
    for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{
             window->wizardButton(1028), window->wizardButton(1026), standard}) {
        SCOPED_TRACE(control->objectName().toStdString());
        ASSERT_TRUE(control->isEnabled());
        ClickAt(*codes);
        ASSERT_EQ(QApplication::focusWidget(), codes);
        PressKey(Qt::Key_End);
        PressKeys("1");  // one digit more: 11 and up
        prompt.clear();
        // On the radio's mark: the rest of its place takes no press.
        const bool radio = control == standard;
        PressWhileABoxTakesTheRelease(*control,
                                      radio ? QPoint(8, control->height() / 2) : control->rect().center());
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Messages(), QStringList{window->text(9850)});
        EXPECT_FALSE(control->isDown()) << "drawn pressed after the box";
        EXPECT_FALSE(standard->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), codes);
        EXPECT_EQ(codes->text(), kept);
        EXPECT_EQ(state().m_nWizardStep, 11);
    }
    SaveScreenshot(*window, "code_definition_after_a_bad_counts_box");
    ClickAt(*window->wizardButton(1028));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(state().m_nWizardStep, 15);
}

// A zoom tool clicked beside a field holding a value out of range (the count
// of codes, the Data Matrix tab's least columns): leaving the field shows its
// box once and puts the last good value back, the focus with it, as a click
// on Next does; the tool is not taken up. With a good value it is. (The
// tools took no focus, so the field was never left: no box, the value went
// back silently, and the tool stayed off.)
TEST_F(WindowButtons, AZoomToolBesideABadFieldShowsTheFieldsBoxOnce) {
    OpenCodeDefinition();
    const auto badValueThenTools = [&](QLineEdit* field, const char* typed, int box) {
        const QString kept = field->text();
        for (const int tool : {kZoomIn, kZoomOut}) {
            SCOPED_TRACE(tool);
            ClickAt(*field);
            ASSERT_EQ(QApplication::focusWidget(), field);
            field->selectAll();
            PressKeys(typed);
            prompt.clear();
            QAbstractButton* button = Tool(tool);
            ASSERT_TRUE(button->isEnabled()) << "a click on a button that is off proves nothing";
            PressWhileABoxTakesTheRelease(*button);
            ASSERT_TRUE(Idle());
            EXPECT_EQ(Messages(), QStringList{window->text(box)});
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->text(), kept);
            EXPECT_FALSE(button->isDown() || button->isChecked()) << "drawn in use";
            EXPECT_EQ(window->dialogControl().requests().zoomTool, 0);
        }
    };
    ASSERT_NO_FATAL_FAILURE(badValueThenTools(page().tab1()->codesEdit(), "11", 9850));
    CConfigCodeDefTab3ECC200* tab = ShowDataMatrixTab();
    ASSERT_NE(tab, nullptr);
    QLineEdit* cols = tab->edit(CConfigCodeDefTab3ECC200::ColsMin);
    ASSERT_NO_FATAL_FAILURE(badValueThenTools(cols, "9", 9861));
    SaveScreenshot(*window, "code_definition_zoom_tool_beside_a_bad_field");

    // The field as it was put back: zoom in is taken up, one step, then zoom out.
    prompt.clear();
    ClickAt(*Tool(kZoomIn));
    EXPECT_TRUE(window->action(kZoomIn)->isChecked());
    EXPECT_EQ(window->dialogControl().requests().zoomTool, 1);
    auto& view = window->panels().imageView;
    ClickAt(*view->widget(), view->PictureArea().center());
    ASSERT_EQ(view->ZoomStep(), 1);
    ClickAt(*Tool(kZoomOut));
    EXPECT_TRUE(window->action(kZoomOut)->isChecked());
    EXPECT_EQ(window->dialogControl().requests().zoomTool, 2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

}  // namespace
}  // namespace vt::test

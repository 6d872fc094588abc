// The monitor panel over a reading made in the test: shares, the display
// switches and what they do to the picture and the list, the reset, keys;
// and the tooltip of a code box under the pointer.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <optional>

#include "controls/button_draw.h"
#include "core/sensor_command.h"
#include "reading_fixture.h"
#include "services/main_panels.h"
#include "view/image_view_service.h"
#include "view/monitor_mode.h"
#include "view/window_controls.h"

namespace viewtest {
namespace {

// A monitor panel wired to a host whose callbacks record into the fixture: posted commands in
// posted, status texts by part in status, the zoom buttons' last state in zoomButtons; the image
// view asks for pictures through a function that always gives a flat 640 x 480 grey of 40.
class MonitorPanel : public ReadingTest {
protected:
    MonitorPanel() {
        host.state = &state;
        host.panels = &panels;
        host.log = log.get();
        host.text = englishText;
        host.postCommand = [this](int c) { posted.push_back(c); };
        host.setStatusText = [this](int part, const QString& t) { status[part] = t; };
        host.enableZoomButtons = [this](bool on) { zoomButtons = on; };
        auto image = std::make_unique<ImageView>();
        image->Attach(state, englishText, [](int) { return flatGrey(640, 480, 40); });
        imageView = image.get();
        // The view gets its surface before ownership moves into the panels; imageView keeps a
        // plain pointer to it.
        EXPECT_EQ(image->InitDirectDraw(), 0);
        panels.imageView = std::move(image);
        // The formatter of the fixture draws into the panels' view.
        auto monitorPanel = std::make_unique<CMonitorMode>();
        monitor = monitorPanel.get();
        panels.monitor = std::move(monitorPanel);
        monitor->AttachView(host);
        CTestResults::Parts parts;
        parts.state = &state;
        parts.log = log.get();
        parts.view = &imageView->view();
        parts.text = englishText;
        parts.monitor = monitor;
        // The results formatter draws into this view and reports to this monitor; formatter is a
        // typed pointer to the object the panels now own.
        results->setParts(parts);
        panels.results.reset(results.release());
        formatter = static_cast<CTestResults*>(panels.results.get());
        // OnInitDialog runs last, once the host, the view and the results are all in place.
        monitor->OnInitDialog();
    }

    CDirectX& pictureView() { return imageView->view(); }
    CButtonDraw* button(int id) { return monitor->findChild<CButtonDraw*>(QStringLiteral("id%1").arg(id)); }
    QLineEdit* edit(int id) { return monitor->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id)); }

    MainPanels panels;
    ViewHost host;
    ImageView* imageView = nullptr;
    CMonitorMode* monitor = nullptr;
    CTestResults* formatter = nullptr;
    std::vector<int> posted;
    std::map<int, QString> status;
    std::optional<bool> zoomButtons;
};

TEST_F(MonitorPanel, SharesOfTheStatistics) {
    struct Case {
        int total, good, failed;
        const char* failedShare;
        const char* goodShare;
    };
    // 2 of 8 failed gives 25.00 and 75.00; 1 of 20 gives 5.00, padded with a space to the width of
    // 95.00.
    for (const Case& c : {Case{8, 6, 2, "25.00", "75.00"}, Case{20, 19, 1, " 5.00", "95.00"}}) {
        state.m_nTotalReadings = c.total;
        state.m_nGoodReadings = c.good;
        state.m_nFailedReadings = c.failed;
        monitor->UpdateStatistics();
        EXPECT_EQ(edit(1143)->text(), c.failedShare);
        EXPECT_EQ(edit(1142)->text(), c.goodShare);
        EXPECT_EQ(edit(1141)->text(), QString::number(c.total));
        EXPECT_EQ(edit(1139)->text(), QString::number(c.good));
        EXPECT_EQ(edit(1140)->text(), QString::number(c.failed));
    }
    // A total of 0 leaves what is shown.
    state.m_nTotalReadings = 0;
    // No share is worked out, so the second case's " 5.00" stays until ClearStatistics writes
    // 0.00.
    monitor->UpdateStatistics();
    EXPECT_EQ(edit(1143)->text(), " 5.00");
    monitor->ClearStatistics();
    EXPECT_EQ(edit(1143)->text(), "0.00");
    EXPECT_EQ(edit(1142)->text(), "0.00");
    // The counters are read-only, with a fixed grey base colour.
    EXPECT_EQ(edit(1141)->palette().color(QPalette::Base), QColor(0xAC, 0xA8, 0x99));
    EXPECT_TRUE(edit(1141)->isReadOnly());
}

// One code is read and drawn as one box; button 1025 then switches images off.
TEST_F(MonitorPanel, ImagesOffShowsThePlaceholderAndNoBoxesUntilImagesAreOnAgain) {
    reading({CodeRow{}});
    state.m_nReadCount = 1;
    formatter->Refresh();
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_BOUNDING_BOX), 1);
    state.m_bZoomMode = true;
    button(1025)->click();
    EXPECT_FALSE(monitor->imagesShown());
    EXPECT_FALSE(monitor->boxesAllowed());
    EXPECT_TRUE(pictureView().placeholderShown());
    // Images off also leaves zoom mode, sets m_bRenderOnPaint and disables the zoom buttons
    // through the host.
    EXPECT_FALSE(state.m_bZoomMode);
    EXPECT_TRUE(state.m_bRenderOnPaint);
    EXPECT_EQ(zoomButtons, false);
    formatter->Refresh();
    // While images are off, a refresh draws no box even though the reading has one.
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_BOUNDING_BOX), 0);
    button(1025)->click();  // on again: the next reading has its boxes
    EXPECT_TRUE(monitor->imagesShown());
    EXPECT_TRUE(monitor->boxesAllowed());
    formatter->Refresh();
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_BOUNDING_BOX), 1);
}

// Button 1027 switches the result list and the boxes together; 1026 switches the search zones,
// which are drawn only when images are on and a result exists.
TEST_F(MonitorPanel, ResultsAndSearchZonesSwitches) {
    reading({CodeRow{}});
    state.m_nReadCount = 1;
    formatter->Refresh();
    ASSERT_GT(list.count(), 0);
    button(1027)->click();  // Results off
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_BOUNDING_BOX), 0);
    button(1027)->click();  // on: drawn again, nothing posted
    EXPECT_GT(list.count(), 0);
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_BOUNDING_BOX), 1);
    EXPECT_TRUE(posted.empty());

    button(1026)->click();  // Search zones off
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_WOI), 0);
    // Each probe starts from zones off: images off then zones on gives none; images on with a read
    // count of 0 gives none; a read count of 1 gives one zone.
    button(1025)->click();  // Images off: Search zones on draws no zone
    button(1026)->click();
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_WOI), 0);
    button(1026)->click();
    button(1025)->click();
    state.m_nReadCount = 0;  // no result: nothing either
    button(1026)->click();
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_WOI), 0);
    button(1026)->click();
    state.m_nReadCount = 1;
    button(1026)->click();
    EXPECT_EQ(pictureView().CountOverlaysOfKind(OVERLAY_WOI), 1);
}

TEST_F(MonitorPanel, ResetStatistics) {
    // While busy, the reset button posts nothing and does not stay pressed.
    state.m_bBusy = 1;
    button(1144)->click();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(button(1144)->isDown());
    state.m_bBusy = 0;
    button(1144)->click();
    // Once not busy, a click posts CMD_RESET_STATISTICS and marks the state busy, so a further
    // click before the command ends posts nothing.
    EXPECT_EQ(posted, std::vector<int>{CMD_RESET_STATISTICS});
    EXPECT_EQ(state.m_bBusy, 1);

    state.m_nTotalReadings = 8;
    state.m_nGoodReadings = 6;
    state.m_nFailedReadings = 2;
    monitor->UpdateStatistics();
    // ResetStatistics clears the counts and the shares and writes status part 7 as text 1014
    // followed by the new total 0.
    monitor->ResetStatistics();
    EXPECT_EQ(state.m_nTotalReadings, 0);
    EXPECT_EQ(edit(1141)->text(), "0");
    EXPECT_EQ(edit(1143)->text(), "0.00");
    EXPECT_EQ(status[7], englishText(1014) + " 0");
}

// Return, Enter, Escape and Space on the focused reset button and a right click give no click;
// Space on the images button does not switch images, and Escape leaves the panel visible.
TEST_F(MonitorPanel, KeysAndTheRightButtonDoNothing) {
    monitor->show();
    QSignalSpy clicks(button(1144), &QAbstractButton::clicked);
    button(1144)->setFocus();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space})
        QTest::keyClick(button(1144), Qt::Key(key));
    QTest::mouseClick(button(1144), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    const bool images = monitor->imagesShown();
    QTest::keyClick(button(1025), Qt::Key_Space);
    EXPECT_EQ(monitor->imagesShown(), images);
    EXPECT_TRUE(monitor->isVisible());
}

// The pointer on a box shows that code's lines beside it; leaving hides them.
TEST_F(MonitorPanel, TooltipOnACodeBox) {
    QWidget owner;
    owner.resize(1024, 738);
    QWidget* control = imageView->widget();
    control->setParent(&owner);
    control->move(162, 30);
    // Gives the control back to no parent on any return from the test, so owner's destruction does
    // not delete the view's widget.
    struct GiveBack {
        QWidget* w;
        ~GiveBack() { w->setParent(nullptr); }
    } giveBack{control};
    owner.show();
    BalloonTip tip;
    // A copy of the host whose window is owner, for the tip only.
    ViewHost tipHost = host;
    tipHost.window = &owner;
    tip.AttachView(tipHost);
    CTestResults::Parts parts;
    parts.state = &state;
    parts.log = log.get();
    parts.view = &pictureView();
    parts.text = englishText;
    parts.monitor = monitor;
    parts.tip = &tip;
    formatter->setParts(parts);
    formatter->WatchPicture();

    reading({CodeRow{.x = 200, .y = 200}});
    // The code's ints3 pair, 16 and 16, appears in the tip as "16 x 16" after text 7163.
    source->ecc200s[0].ints3 = {16, 16};
    state.m_nReadCount = 1;
    formatter->Refresh();
    const QRect area = imageView->PictureArea();
    // Maps picture coordinates onto the control through the picture area: with an area 480 wide
    // starting at 0, picture x 230 lands at 230 x 480 / 640 = 172.
    auto at = [&](int px, int py) {
        return QPoint(area.left() + px * area.width() / 640, area.top() + py * area.height() / 480);
    };
    // Picture (230, 230) lies on the box of the code read at (200, 200); (20, 20) is off every box
    // and hides the tip.
    QTest::mouseMove(control, at(230, 230));
    EXPECT_TRUE(tip.shown());
    EXPECT_EQ(tip.lines(CTestResults::kPictureControl).value(0), englishText(7163) + ", 16 x 16");
    QTest::mouseMove(control, at(20, 20));
    EXPECT_FALSE(tip.shown());
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

// For a look: the panel and a reading laid out as in the main window, into
// $VT_SCREENSHOT_DIR (default /tmp).
TEST_F(MonitorPanel, DISABLED_SaveScreenshots) {
    // Shots go to VT_SCREENSHOT_DIR, or /tmp when it is unset.
    const QString dir = qEnvironmentVariable("VT_SCREENSHOT_DIR", QStringLiteral("/tmp"));
    QWidget window;
    window.resize(1024, 738);
    QWidget* control = imageView->widget();
    // Control, list and panel share one 1024 x 738 window for the shot and are detached at the end
    // so the window does not delete them.
    control->setParent(&window);
    control->move(162, 30);
    list.widget()->setParent(&window);
    list.widget()->setGeometry(162, 410, 490, 195);
    monitor->setParent(&window);
    monitor->move(662, 5);
    monitor->ReloadTexts();
    window.show();
    reading({CodeRow{
        .label = "3)Line A", .verdict = 0, .text = "VT-READING-0042", .expected = 2, .x = 180, .y = 150}});
    // A grey ramp behind one code, with counts of 8, 6 and 2, so the shares read 75.00 and 25.00
    // in the shot.
    imageView->ShowPicture(greyRamp());
    state.m_nReadCount = 1;
    state.m_nTotalReadings = 8;
    state.m_nGoodReadings = 6;
    state.m_nFailedReadings = 2;
    monitor->UpdateStatistics();
    formatter->Refresh();
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor->grab().save(dir + "/monitor_panel.png"));
    EXPECT_TRUE(window.grab().save(dir + "/reading_in_window.png"));
    control->setParent(nullptr);
    list.widget()->setParent(nullptr);
    monitor->setParent(nullptr);
}

}  // namespace
}  // namespace viewtest

// A sensor that falls silent while the window makes a call of its own to it
// (a page's configuration write when the editor leaves the page, the quality
// list, the live image's stop, the picture after a filter change, the search
// area's write after a drag, the configuration manager's trigger-window
// check): the window goes on answering while the call waits, the heartbeat's
// loss is told once, and the window is reset as for any other loss.
// The fixture first: its simulator's members named "slots" must not meet Qt's keyword macro.
#include "silent_roads.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "codedef/code_definition_tabctrl.h"
#include "codedef/config_code_def_tab2.h"
#include "codedef/config_code_definition.h"
#include "codedef/config_code_definition_tab1.h"
#include "codedef/image/config_img_quality.h"
#include "codedef/output/config_process_interface.h"
#include "codedef/output/config_process_interface_tab1.h"
#include "codedef/output/config_process_interface_tab2.h"
#include "config/config_manager.h"
#include "config/config_tree_view.h"
#include "controls/button_draw.h"
#include "controls/image_quality_tabctrl.h"
#include "controls/process_interface_tab_ctrl.h"
#include "real_click.h"
#include "typing.h"
#include "view/image_view_service.h"
#include "window/menu_table.h"

#undef slots

namespace {

using namespace std::chrono_literals;
using vt::test::kCodeDefinition;
using vt::test::kFunctionTest;
using vt::test::kImageQuality;
using vt::test::kProcessInterface;
using vt::test::Page;

using vt::test::Road;
using vt::test::SilentEditorTest;
using vt::test::SilentRoads;
using vt::test::WhileTheWindowWaits;

constexpr int kBack = 1026, kNext = 1028;

// --- The roads, each with the sensor falling silent on its way ---

std::function<void(SilentEditorTest&)> At(Page page) {
    return [page](SilentEditorTest& t) { t.OpenAt(page); };
}
std::function<void(SilentEditorTest&)> WizardButton(int id) {
    return [id](SilentEditorTest& t) { t.Wizard(id); };
}
std::function<void(SilentEditorTest&)> PageButton(Page page) {
    return [page](SilentEditorTest& t) { QTest::mouseClick(t.strip().button(page), Qt::LeftButton); };
}

// The quality output of the process-interface page chosen, the sensor's
// quality list not read yet: leaving the page reads it directly.
void QualityOutputChosen(SilentEditorTest& t) {
    t.OpenAt(kProcessInterface);
    t.processInterface().tabs()->tabBar()->setCurrentIndex(1);
    QComboBox* quality = t.processInterface().tab2()->qualityCombo();
    quality->setFocus();
    QTest::keyClick(quality, Qt::Key_Down);
    ASSERT_EQ(quality->currentIndex(), 1);
    ASSERT_TRUE(t.state().m_bQualityOutputChanged);
}

// The code tab entered (its data read): leaving the page sends the tab's
// data as a command and the page's write waits for its reply.
void CodeTabShown(SilentEditorTest& t) {
    t.OpenAt(kCodeDefinition);
    t.codeDefinition().tabs()->tabBar()->setCurrentIndex(2);
    ASSERT_TRUE(t.Idle());
    ASSERT_TRUE(t.state().m_bConfigModified);
    t.prompt.clear();
}

void FilterTabShown(SilentEditorTest& t) {
    t.OpenAt(kCodeDefinition);
    t.codeDefinition().tabs()->tabBar()->setCurrentIndex(1);
    ASSERT_TRUE(t.codeDefinition().tab2()->list(0)->isVisible());
}

void NextFilter(SilentEditorTest& t) {
    QComboBox* filter = t.codeDefinition().tab2()->list(0);
    filter->setFocus();
    QTest::keyClick(filter, filter->currentIndex() + 1 < filter->count() ? Qt::Key_Down : Qt::Key_Up);
}

// The search area's centre handle dragged 40 picture pixels right and down.
void DragTheSearchArea(SilentEditorTest& t) {
    const ImageRect woi = t.state().m_rcWoi;
    const QRect area = t.view().PictureArea();
    const auto at = [&area](int x, int y) {
        return area.topLeft() + QPoint(x * area.width() / 640, y * area.height() / 480);
    };
    const QPoint from = at((woi.x1 + woi.x2) / 2, (woi.y1 + woi.y2) / 2);
    const QPoint to = at((woi.x1 + woi.x2) / 2 + 40, (woi.y1 + woi.y2) / 2 + 40);
    QWidget* picture = t.view().widget();
    QTest::mousePress(picture, Qt::LeftButton, {}, from);
    QTest::mouseMove(picture, to);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, to);
}

// The trigger input as source, the trigger window ticked and N typed on the
// trigger tab: Test trigger writes N before the test.
void TriggerTabWithNTyped(SilentEditorTest& t) {
    t.OpenAt(kImageQuality);
    auto& page = *dynamic_cast<CConfigImgQuality*>(t.window->panels().imageQuality.get());
    QTabBar* tabs = page.tabs()->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_TRUE(t.Idle());
    t.trigger().sourceCombo()->setCurrentIndex(0);
    QCheckBox* box = t.trigger().windowBox();
    if (!box->isChecked()) ClickAt(*box, QPoint(8, box->height() / 2));
    ASSERT_TRUE(t.Idle());
    QLineEdit* n = t.trigger().nEdit();
    ASSERT_TRUE(n->isEnabled());
    n->setFocus();
    n->selectAll();
    QTest::keyClicks(n, n->text() == QLatin1String("7") ? QStringLiteral("8") : QStringLiteral("7"));
}

const Road kRoads[] = {
    {"ImageQualityNext", At(kImageQuality), "", WizardButton(kNext)},
    {"ImageQualityToProcessInterface", At(kImageQuality), "", PageButton(kProcessInterface)},
    {"CodeDefinitionNext", At(kCodeDefinition), "", WizardButton(kNext)},
    {"CodeDefinitionBack", At(kCodeDefinition), "", WizardButton(kBack)},
    {"CodeDefinitionToFunctionTest", At(kCodeDefinition), "", PageButton(kFunctionTest)},
    {"ProcessInterfaceNext", At(kProcessInterface), "", WizardButton(kNext)},
    {"ProcessInterfaceBack", At(kProcessInterface), "", WizardButton(kBack)},
    {"FunctionTestBack", At(kFunctionTest), "", WizardButton(kBack)},
    {"FunctionTestToImageQuality", At(kFunctionTest), "", PageButton(kImageQuality)},
    // The code tab's data is sent first: the page's write waits for it and is never sent.
    {"CodeDefinitionNextBehindTheCodeTabsData", CodeTabShown, "", WizardButton(kNext),
     [](SilentEditorTest& t) { EXPECT_EQ(t.sensor.server.countCalls("xmlSetConfigData"), t.writesBefore); }},
    // The page's write is done; the live image's stop waits.
    {"ImageQualityNextStopsTheLiveImage", At(kImageQuality), "xmlStopLiveImage", WizardButton(kNext),
     [](SilentEditorTest& t) { EXPECT_FALSE(t.state().m_bLiveImage); },
     [](SilentEditorTest& t) {
         EXPECT_TRUE(t.state().m_bLiveImage) << "shown as stopped before the stop ended";
     }},
    // The page's write is done; the quality list's read waits, nothing is set.
    {"ProcessInterfaceSendsTheQualityOutput", QualityOutputChosen, "xmlGetQualityParams", WizardButton(kNext),
     [](SilentEditorTest& t) {
         EXPECT_TRUE(t.state().m_bQualityOutputChanged) << "shown as sent";
         EXPECT_TRUE(t.state().m_ECC200QRQuality.empty());
         EXPECT_EQ(t.sensor.server.countCalls("xmlSetQualityParams"), 0u);
     }},
    // The filters are written; the picture they change waits.
    {"FilterChangeFetchesThePicture", FilterTabShown, "xmlGetCurrentImage", NextFilter},
    {"SearchAreaDrag", At(kCodeDefinition), "", DragTheSearchArea,
     [](SilentEditorTest& t) { EXPECT_FALSE(t.window->imageMouse().dragMarked()); }},
    // The trigger test's write of the typed N waits: no test starts.
    {"TriggerTestWritesTheTypedN", TriggerTabWithNTyped, "",
     [](SilentEditorTest& t) { ClickAt(*t.trigger().testButton()); },
     [](SilentEditorTest& t) {
         EXPECT_NE(t.sensor.model.state(), 6);
         EXPECT_EQ(t.Count(CMD_TEST_TRIGGER_ON), 0);
     }},
    // Cut of a configuration outside a group asks whether it uses the trigger window.
    {"CutOutsideAGroup", vt::test::ConfigurationOverview, "",
     [](SilentEditorTest& t) { QTest::keyClick(t.manager().tree()->tree(), Qt::Key_X, Qt::ControlModifier); },
     [](SilentEditorTest& t) { EXPECT_FALSE(t.manager().clipboardFilled()); }},
};

TEST_P(SilentRoads, TheWindowAnswersTheLossIsToldAndTheWindowIsReset) {
    const Road& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(road.prepare(*this));
    const ImageQualitySettings searchArea = state().m_Configuration.imageQuality;
    writesBefore = sensor.server.countCalls("xmlSetConfigData");
    WhileTheWindowWaits watch(*this, road.silentFrom, [this, &road] {
        LookAtTheWait();
        road.expectWhileWaiting(*this);
    });
    TimeTheWindowAfterOk();
    QElapsedTimer told;
    told.start();
    road.act(*this);  // returns once the wait has ended
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 15000)) << "nothing said";
    EXPECT_LT(told.elapsed(), 12000) << "the loss is told within the call's shortened limit";
    EXPECT_TRUE(watch.looked()) << "the window never waited on the call";
    EXPECT_TRUE(menuOpened) << "the menu did not open during the wait";
    EXPECT_TRUE(waitCursor) << "not busy with the wait cursor during the wait";
    // The reset behind OK waits for no call: the window's loop runs again at
    // once (a road's call alone would hold it for its whole limit, 30 s and
    // more; the bound leaves a loaded machine its seconds).
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldAfterOkMs >= 0; }, 60000));
    EXPECT_LT(heldAfterOkMs, 10000) << "the reset after OK held the window";
    ASSERT_NO_FATAL_FAILURE(ExpectTheLossAndTheReset());
    // The dragged search area was never written, so it is not taken either.
    EXPECT_EQ(state().m_Configuration.imageQuality.Left, searchArea.Left);
    EXPECT_EQ(state().m_Configuration.imageQuality.Top, searchArea.Top);
    road.expectNotDone(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, SilentRoads, ::testing::ValuesIn(kRoads), vt::test::RoadName);

// "Next >" on the function test, Yes (close and save): the save's reply
// stops the live image, and the sensor falls silent on the picture taken
// after the stop. The loss is told once; after its OK nothing more is said,
// and nothing of the ended session (the list's read) goes to the sensor.
struct SilentSave : SilentEditorTest {
    vt::test::QuickHeartbeat quick;  // before the fixture connects
    vt::test::ShortLimits limits{0.1};
    vt::test::ShortBounds bounds{0.1};
};

TEST_F(SilentSave, ASaveWhoseLiveImageStopHangsTellsTheLossOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenAt(kFunctionTest));
    const std::size_t lists = sensor.server.countCalls("xmlGetConfigList");
    WhileTheWindowWaits watch(*this, "xmlGetCurrentImage", [this] { LookAtTheWait(); });
    Wizard(kNext);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6007));
    prompt.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.messages().isEmpty(); }, 15000)) << "nothing said";
    EXPECT_TRUE(watch.looked()) << "the window never waited on the stop";
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(waitCursor);
    ASSERT_NO_FATAL_FAILURE(ExpectTheLossAndTheReset());
    QTest::qWait(300);  // a second box would come as the list's read failed
    EXPECT_EQ(prompt.messages().size(), 1) << prompt.messages().last().text.toStdString();
    EXPECT_EQ(sensor.server.countCalls("xmlGetConfigList"), lists);
}

// A sensor that takes its time over the page's write but answers (its
// heartbeat as the program has it): while
// the window waits, what the operator types or clicks on the page is
// dropped, not delivered afterwards (a second click on "Next >" would leave
// the next page too); then the switch goes on once, nothing said.
TEST_F(SilentEditorTest, InputDuringTheWaitIsDroppedAndTheSwitchGoesOnOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenAt(kCodeDefinition));
    const std::size_t writes = sensor.server.countCalls("xmlSetConfigData");
    sensor.server.setFaults("xmlSetConfigData", vt::sim::MethodFaults{.delay = 1500ms, .times = 1});
    QLineEdit* codes = codeDefinition().tab1()->codesEdit();
    const QString typed = codes->text();
    bool looked = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (looked || !state().m_bBusy.held() || sensor.server.countCalls("xmlSetConfigData") == writes)
            return;
        looked = true;
        LookAtTheWait();
        SaveScreenshot(*window, "editor_waiting_on_its_write");
        codes->setFocus();
        codes->selectAll();
        QTest::keyClicks(codes, typed == QLatin1String("2") ? QStringLiteral("3") : QStringLiteral("2"));
        ClickAt(*window->wizardButton(kNext));
        QTest::mouseClick(codeDefinition().tabs()->tabBar(), Qt::LeftButton, {},
                          codeDefinition().tabs()->tabBar()->tabRect(1).center());
    });
    watch.start();
    Wizard(kNext);
    watch.stop();
    ASSERT_TRUE(looked) << "the window never waited on the write";
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(codes->text(), typed) << "typing reached the page during the wait";
    EXPECT_EQ(codeDefinition().tabs()->tabBar()->currentIndex(), 0);
    ASSERT_TRUE(Idle());
    QTest::qWait(100);  // input held back until after the wait would be delivered by now
    EXPECT_EQ(state().m_nWizardStep, 15) << "one switch, to the process interface";
    EXPECT_TRUE(PageWidget(kProcessInterface)->isVisible());
    EXPECT_GT(sensor.server.countCalls("xmlSetConfigData"), writes);
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Exit while the window waits on a call the sensor never answers (the
// heartbeat still answers, so only leaving ends the wait), in the program's
// own main loop: the loop ends soon, not at the call's limit of minutes,
// and the call's thread has ended with it. The same when the application
// is asked to quit from elsewhere (its exit ends every local loop).
struct ExitWhileWaiting : SilentEditorTest, ::testing::WithParamInterface<bool> {};

TEST_P(ExitWhileWaiting, EndsTheProgramsLoopSoon) {
    const bool fromTheMenu = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenAt(kCodeDefinition));
    const vt::test::Leaving seen = vt::test::LeaveDuringTheCall(
        *this, "xmlSetConfigData", [this] { Wizard(kNext); },
        [this, fromTheMenu] {
            if (fromTheMenu)
                ChooseFromFileMenu(MenuIds::kExit);
            else
                QApplication::quit();
        });
    ASSERT_TRUE(seen.waited) << "the window never waited on the write";
    EXPECT_TRUE(seen.roadEnded);
    EXPECT_LT(seen.ms, 10000) << "the program waited for the call's own limit";
    if (fromTheMenu) {
        // Exit's question with the edit open: leave it unsaved? (answered Yes)
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_EQ(prompt.messages()[0].text, window->text(6006));
        EXPECT_FALSE(window->isVisible());
    } else {
        EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.messages().value(0).text.toStdString();
    }
    EXPECT_FALSE(state().m_bBusy.held());
    EXPECT_EQ(state().m_nWizardStep, 11) << "the page was left although its write never ended";
}

// Exit while a lighting change waits on the live image's stop (the sensor
// never answers it): the change is neither sent nor said, now or as the
// program ends.
TEST_F(SilentEditorTest, ExitDuringALightingChangeSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenAt(kImageQuality));
    ASSERT_TRUE(state().m_bLiveImage);
    const std::size_t writes = sensor.server.countCalls("xmlSetConfigData");
    auto* external = window->findChild<QAbstractButton*>(QStringLiteral("id1077"));
    ASSERT_TRUE(external && external->isEnabled());
    const vt::test::Leaving seen = vt::test::LeaveDuringTheCall(
        *this, "xmlStopLiveImage", [external] { QTest::mouseClick(external, Qt::LeftButton); },
        [this] { ChooseFromFileMenu(MenuIds::kExit); });
    ASSERT_TRUE(seen.waited) << "the window never waited on the stop";
    EXPECT_TRUE(seen.roadEnded);
    QTest::qWait(200);  // a command posted at the end would have reached the sensor by now
    EXPECT_EQ(state().m_nOutstandingCommands, 0);
    EXPECT_EQ(sensor.server.countCalls("xmlSetConfigData"), writes) << "the change was sent";
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(6006));  // the edit open: leave it unsaved?
}

INSTANTIATE_TEST_SUITE_P(ByExitOrQuit, ExitWhileWaiting, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FileExit" : "ApplicationQuit";
                         });

}  // namespace

// The editor's function test in the program's whole window against the
// simulated sensor, through the page's own buttons: the test runs in the
// sensor's state 7, each reading is counted and kept with its picture in the
// last-readings grid, shown again and saved; a free-running sensor reads on
// its own and a test always stops; a refused start puts the page back.
#include "window_roads_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "config/config_func_test_seq.h"
#include "config/config_function_test.h"
#include "config/config_task_buttons.h"
#include "controls/button_draw.h"
#include "controls/grid_ctrl.h"
#include "controls/transparent_button.h"
#include "core/error_codes.h"
#include "counted_posts.h"
#include "dravik/comm_status.h"
#include "file_size_limit.h"
#include "folder_faults.h"
#include "real_click.h"
#include "settings/quorren_reg.h"
#include "shown_readings.h"
#include "sim/reply_script.h"
#include "temp_dir.h"
#include "view/image_store.h"
#include "window/colours.h"

namespace {

using vt::sim::ScriptedReply;

constexpr int kTriggerSourceItem = 43;

#pragma push_macro("slots")
#undef slots
void SetTriggerSource(vt::sim::SensorData& d, int source) {
    d.slots[0].data.parameters.configData[kTriggerSourceItem] = source;
}
#pragma pop_macro("slots")

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Golden(const char* name) {
    return QStringLiteral(VT_SOURCE_DIR "/tests/config/golden/") + QString::fromLatin1(name);
}

// The window's store with its export answering a status the test sets.
class ForcedExport : public ImageStoreService {
public:
    explicit ForcedExport(std::unique_ptr<ImageStoreService> real) : real_(std::move(real)) {}
    int AddFrame(int passFlag) override { return real_->AddFrame(passFlag); }
    void ResetSlots() override { real_->ResetSlots(); }
    void FreeFrames() override { real_->FreeFrames(); }
    int frameCount() const override { return real_->frameCount(); }
    int ShowFrame(int index) override { return real_->ShowFrame(index); }
    int ExportHtml(int /*index*/, const QString& /*pagePath*/) override { return status; }
    void setGrid(CGridCtrl* grid) override { real_->setGrid(grid); }
    void DrawThumbnails(QPainter& painter) const override { real_->DrawThumbnails(painter); }
    int status = 0;

private:
    std::unique_ptr<ImageStoreService> real_;
};

enum FunctionTestButton { kTestOn, kTestOff, kLive, kSimulate, kReset };

struct FunctionTestPage : vt::test::WindowRoadsFixture {
    CConfigFunctionTest& page() {
        return *dynamic_cast<CConfigFunctionTest*>(window->panels().functionTest.get());
    }
    CButtonDraw& Button(FunctionTestButton b) {
        CButtonDraw* const buttons[] = {page().testOnButton(), page().testOffButton(), page().liveButton(),
                                        page().simulateButton(), page().resetButton()};
        return *buttons[b];
    }
    CConfigFuncTestSeq& seq() { return *page().sequence(); }
    ImageStore& images() { return *dynamic_cast<ImageStore*>(window->panels().imageStore.get()); }
    CConfigTaskButtons& strip() {
        return *dynamic_cast<CConfigTaskButtons*>(window->panels().taskButtons.get());
    }

    // Configuration 1 with this trigger source, open in the editor on the
    // function-test page as its page button leaves it.
    void OpenOnFunctionTest(int triggerSource) {
        const vt::sim::SlotRef slot{0, "Conf1", 0};
        ASSERT_EQ(sensor.model.createConfig(slot), vt::sim::kSimOk);
        sensor.model.access([&](vt::sim::SensorData& d) { SetTriggerSource(d, triggerSource); });
        ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_NO_FATAL_FAILURE(ConnectAndOpenOnFunctionTest(triggerSource));
    }

    // Connected, configuration 1 opened in the editor and its function-test page shown.
    void ConnectAndOpenOnFunctionTest(int triggerSource) {
        const int lists = Count(CMD_GET_CONFIG_LIST), reads = Count(CMD_GET_CONFIG_DATA);
        ConnectByTyping();
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_LIST, lists + 1));
        ASSERT_TRUE(Idle());
        MainDialogState& s = state();
        s.m_nConfigIndex = 0;
        s.m_nGroup = 0;
        s.m_strConfigName = u"Conf1";
        s.m_bNameEncoded = false;
        s.m_bEditorMode = 1;
        s.m_bEditorOpen = 1;
        s.m_bEditExisting = 1;
        s.m_nWizardStep = 7;
        s.m_bBusy = 1;
        window->PostSensorCommand(CMD_EDIT_CONFIG);
        ASSERT_TRUE(WaitHandled(CMD_GET_CONFIG_DATA, reads + 1));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(s.m_Configuration.trigger.TriggerSource, triggerSource);
        if (window->panels().taskButtons) {
            QTest::mouseClick(strip().button(CConfigTaskButtons::kFunctionTest), Qt::LeftButton);
        } else {
            // What the function test's page button does once it is shown.
            s.m_nWizardStep = 18;
            s.m_nPageTitle = 14;
            for (Panel* p : window->panels().pages()) p->widget()->hide();
            if (auto& manager = window->panels().configManager) manager->ShowTree(false);
            page().widget()->show();
            page().ResetPage();
            page().ClearStatistics();
        }
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(page().isVisible());
        prompt.clear();
    }

    // One reading taken by the page's Simulate trigger, fetched, counted and kept.
    void SimulatedReading(bool good) {
        sensor.model.access([&](vt::sim::SensorData& d) { d.nextReadingGood = good; });
        const int kept = images().frameCount();
        QTest::mouseClick(page().simulateButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return images().frameCount() == std::min(kept + 1, 32); }, 30000));
        ASSERT_TRUE(Idle());
    }

    QPoint CellCentre(int row, int col) {
        GridRect r;
        seq().grid()->GetCellRect(row, col, &r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void ExpectStatistics(const char* good, const char* failed, const char* total, const char* goodShare,
                          const char* failedShare) {
        EXPECT_EQ(page().statistics().goodEdit->text(), QString::fromLatin1(good));
        EXPECT_EQ(page().statistics().failedEdit->text(), QString::fromLatin1(failed));
        EXPECT_EQ(page().statistics().totalEdit->text(), QString::fromLatin1(total));
        EXPECT_EQ(page().statistics().goodShareEdit->text(), QString::fromLatin1(goodShare));
        EXPECT_EQ(page().statistics().failedShareEdit->text(), QString::fromLatin1(failedShare));
    }

    // Row 1 alone highlighted: its picture cell selected, its number cell orange.
    void ExpectFirstRowHighlighted() {
        CGridCtrl* grid = seq().grid();
        EXPECT_TRUE(grid->IsCellSelected(0, 1));
        EXPECT_EQ(grid->GetCell(0, 0)->GetBackColour(), 0x3599FFu);
        for (int r = 1; r < CConfigFuncTestSeq::kRows; ++r) {
            EXPECT_FALSE(grid->IsCellSelected(r, 1)) << r;
            EXPECT_NE(grid->GetCell(r, 0)->GetBackColour(), 0x3599FFu) << r;
        }
    }

    // A test with these readings (true: good), stopped again; the window idle.
    void TestWithReadings(std::initializer_list<bool> readings) {
        QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
        for (bool good : readings) ASSERT_NO_FATAL_FAILURE(SimulatedReading(good));
        QTest::mouseClick(page().testOffButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
        ASSERT_TRUE(Idle());
    }

    QString dir() const { return QString::fromStdString(tmp.path().string()); }
    // Where a dialog starts without a remembered folder.
    QString DocumentsOrHome() const {
        const QString documents = window->programPaths().documents;
        return QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }
    std::string Shown() const {
        QStringList texts;
        for (const auto& m : prompt.messages()) texts << m.text;
        return texts.join('|').toStdString();
    }

    vt::test::TempDir tmp;
    vt::test::CountedPosts posts;  // for a test that keeps the window still
};

TEST_F(FunctionTestPage, TwoGoodOneFailedReadingsCountedKeptShownAndSaved) {
    OpenOnFunctionTest(0);
    images().setClock([] { return QDateTime(QDate(2026, 12, 11), QTime(1, 2, 3)); });
    // Entering the page: nothing counted, row 1 highlighted, only Test off down.
    ExpectStatistics("0", "0", "0", "0.00", "0.00");
    ExpectFirstRowHighlighted();
    EXPECT_TRUE(page().testOffButton()->isChecked());
    EXPECT_FALSE(page().simulateButton()->isEnabled());
    EXPECT_FALSE(page().resetButton()->isEnabled());
    EXPECT_EQ(state().m_bFuncTestThumbnails, 1);

    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    EXPECT_EQ(state().m_nSensorState, 7);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    EXPECT_EQ(sensor.model.state(), 7);
    EXPECT_TRUE(page().testOnButton()->isChecked());
    EXPECT_FALSE(page().testOffButton()->isChecked());
    EXPECT_TRUE(page().simulateButton()->isEnabled());
    EXPECT_TRUE(page().resetButton()->isEnabled());
    EXPECT_FALSE(page().liveButton()->isEnabled());
    EXPECT_FALSE(seq().displayButton()->isEnabled());

    SimulatedReading(true);
    SimulatedReading(true);
    SimulatedReading(false);
    ExpectStatistics("2", "1", "3", "66.67", "33.33");
    ASSERT_EQ(images().frameCount(), 3);
    // Newest first: row 1 the failed reading, rows 2 and 3 the good ones.
    EXPECT_EQ(images().store().passFlag(0), 0);
    EXPECT_EQ(images().store().passFlag(1), 1);
    EXPECT_EQ(images().store().passFlag(2), 1);

    // The grid paints each picture framed in its verdict's colour.
    CGridCtrl* grid = seq().grid();
    const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor pass = FromColorRef(state().colours.passColour),
                 fail = FromColorRef(state().colours.failColour);
    for (int row : {0, 1, 2}) {
        GridRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, 1, &cell));
        EXPECT_EQ(shot.pixelColor(cell.left, cell.top + 20), row == 0 ? fail : pass) << row;
        EXPECT_EQ(shot.pixelColor(cell.right - 1, cell.top + 20), row == 0 ? fail : pass) << row;
    }
    GridRect empty;
    ASSERT_TRUE(grid->GetCellRect(3, 1, &empty));
    EXPECT_NE(shot.pixelColor(empty.left, empty.top + 20), pass);
    SaveScreenshot(*window, "function_test_window");
    SaveScreenshot(page(), "function_test_page");

    // While the test runs neither a double click nor Enter shows anything.
    const QImage lastReading = window->panels().imageView->surface();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(seq().m_bDisplay);
    EXPECT_EQ(window->panels().imageView->surface(), lastReading);

    QTest::mouseClick(page().testOffButton(), Qt::LeftButton);
    EXPECT_EQ(state().m_nSensorState, 5);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 4);  // the test left: configuration again
    EXPECT_TRUE(page().testOffButton()->isChecked());
    EXPECT_FALSE(page().simulateButton()->isEnabled());
    EXPECT_TRUE(page().liveButton()->isEnabled());
    EXPECT_TRUE(seq().displayButton()->isEnabled());

    // Display, a double click and Enter bring back a reading's picture and messages.
    auto expectShown = [&](int index) {
        EXPECT_EQ(window->panels().imageView->surface().convertToFormat(QImage::Format_RGB32),
                  images().store().frame(index))
            << index;
        EXPECT_EQ(window->log().GetMarkedText(), images().store().caption(index)) << index;
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 1));
    QTest::mouseClick(seq().displayButton(), Qt::LeftButton);
    EXPECT_TRUE(seq().m_bDisplay);
    expectShown(2);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
    expectShown(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    expectShown(1);
    // Down moves the highlight; Enter shows that row.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(grid->IsCellSelected(2, 1));
    EXPECT_FALSE(grid->IsCellSelected(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    expectShown(2);

    // Save: the first starts in the documents folder (the home folder when
    // there is none), the folder is kept, and the picture takes the chosen
    // name while the page goes beside it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
    const QString dir = QString::fromStdString(tmp.path().string());
    prompt.setFileAnswer(dir + "/failed.bmp");
    QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].kind, RecordingPrompt::Kind::SaveFile);
    EXPECT_EQ(prompt.requests()[0].text, DocumentsOrHome());
    const QByteArray bmp = ReadFile(dir + "/failed.bmp");
    const QByteArray html = ReadFile(dir + "/failed.htm");
    EXPECT_EQ(bmp.size(), 921654);
    EXPECT_EQ(QCryptographicHash::hash(bmp, QCryptographicHash::Sha256).toHex(),
              ReadFile(Golden("failed_bmp.sha256")).trimmed());
    EXPECT_EQ(html.toStdString(), ReadFile(Golden("failed.htm")).toStdString());
    QString stored;
    ASSERT_TRUE(window->settings().Open(QStringLiteral("\\Common")));
    ASSERT_TRUE(window->settings().GetString(QStringLiteral("SaveLastImage"), stored));
    EXPECT_EQ(stored, dir);
    prompt.clear();
    prompt.setFileAnswer(QString());  // cancelled: nothing written
    QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
    ASSERT_EQ(prompt.requests().size(), 1);
    EXPECT_EQ(prompt.requests()[0].text, dir);
    EXPECT_TRUE(prompt.messages().isEmpty());
    if (const QString shots = qEnvironmentVariable("VT_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QFile::copy(dir + "/failed.htm", shots + "/failed.htm");
        QFile::copy(dir + "/failed.bmp", shots + "/failed.bmp");
    }
}

// A free-running sensor reads on its own: no trigger to simulate, and Test
// off stops the test also while a reading is being fetched (which leaves
// the window free).
TEST_F(FunctionTestPage, AFreeRunningTestReadsOnItsOwnAndStops) {
    OpenOnFunctionTest(3);
    sensor.readings.setRate(std::chrono::milliseconds(40));
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    EXPECT_FALSE(page().simulateButton()->isEnabled());
    EXPECT_TRUE(page().resetButton()->isEnabled());
    EXPECT_TRUE(state().m_bBusy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return images().frameCount() >= 2; }, 30000));
    // The start does not hold the window busy: once the readings pause,
    // Reset is taken while the test runs.
    ASSERT_TRUE(StopReadings());
    EXPECT_TRUE(page().testRunning());
    QTest::mouseClick(page().resetButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_RESET_STATISTICS));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(images().frameCount(), 0);
    EXPECT_EQ(page().statistics().totalEdit->text(), QStringLiteral("0"));
    sensor.readings.setRate(std::chrono::milliseconds(40));
    // The sensor's count, not the pictures: the grid can keep a reading
    // twice (a fetch locks the newest reading, which the next poll reports).
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().m_nTotalReadings >= 2; }, 30000));
    // Readings on their way or not, the test stops.
    QTest::mouseClick(page().testOffButton(), Qt::LeftButton);
    EXPECT_TRUE(page().testOffButton()->isChecked());
    EXPECT_FALSE(page().testOnButton()->isChecked());
    EXPECT_EQ(state().m_nSensorState, 5);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
    sensor.readings.setRate(std::chrono::milliseconds(0));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(sensor.model.state(), 4);  // the test left: configuration again
    EXPECT_TRUE(page().testOnButton()->isEnabled());
    EXPECT_EQ(page().statistics().totalEdit->text().toInt(), state().m_nTotalReadings);
    EXPECT_GE(state().m_nTotalReadings, 2);
}

// A start the sensor refuses: its message, and the page, its buttons and
// the state as before; the next Test on starts again.
TEST_F(FunctionTestPage, ARefusedStartPutsThePageBack) {
    OpenOnFunctionTest(0);
    const int before = state().m_nSensorState;
    sensor.model.script().push("xmlSetState", ScriptedReply::status(-4100));
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(state().m_nSensorState, before);
    EXPECT_FALSE(state().m_bTestRunning);
    EXPECT_FALSE(page().testRunning());
    EXPECT_FALSE(page().testOnButton()->isChecked());
    EXPECT_TRUE(page().testOffButton()->isChecked());
    EXPECT_FALSE(page().simulateButton()->isEnabled());
    EXPECT_TRUE(page().liveButton()->isEnabled());
    EXPECT_FALSE(seq().displayButton()->isEnabled());  // no reading kept
    // The page buttons and the wizard buttons are free again.
    for (int b = 0; b < 4; ++b) EXPECT_TRUE(strip().button(b)->isEnabled()) << b;
    for (int id : {1026, 1027, 1028}) EXPECT_TRUE(window->wizardButton(id)->isEnabled()) << id;
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON, 2));
    EXPECT_EQ(sensor.model.state(), 7);
    EXPECT_TRUE(page().testOnButton()->isChecked());
}

// Reset while the test runs: the sensor's and the page's counts back to 0,
// the pictures gone; the test goes on.
TEST_F(FunctionTestPage, ResetClearsTheCountsAndThePictures) {
    OpenOnFunctionTest(0);
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    SimulatedReading(true);
    SimulatedReading(false);
    ExpectStatistics("1", "1", "2", "50.00", "50.00");
    QTest::mouseClick(page().resetButton(), Qt::LeftButton);
    EXPECT_FALSE(page().resetButton()->isChecked());
    ASSERT_TRUE(WaitHandled(CMD_RESET_STATISTICS));
    ASSERT_TRUE(Idle());
    ExpectStatistics("0", "0", "0", "0.00", "0.00");
    EXPECT_EQ(images().frameCount(), 0);
    EXPECT_EQ(sensor.model.snapshot().totalReadings, 0);
    ExpectFirstRowHighlighted();
    SimulatedReading(true);
    ExpectStatistics("1", "0", "1", "100.00", " 0.00");
}

// Reset clicked while a reading is being fetched: that reading goes with
// the counts, and the sensor's next readings are counted and kept as before
// (the sensor's result is released and polling goes on).
TEST_F(FunctionTestPage, ReadingsGoOnAfterAResetClickedDuringAFetch) {
    OpenOnFunctionTest(0);
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    ASSERT_TRUE(Idle());
    // The sensor holds its lock of the reading until the Reset is clicked.
    sensor.server.setFaults("xmlLockResult", vt::sim::MethodFaults{.hold = true, .times = 1});

    ASSERT_TRUE(sensor.readings.takeReading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 30000));
    ASSERT_EQ(Count(CMD_GET_RESULT_WITH_IMAGE), 0);
    QTest::mouseClick(page().resetButton(), Qt::LeftButton);
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_RESET_STATISTICS));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(images().frameCount(), 0);
    ExpectStatistics("0", "0", "0", "0.00", "0.00");

    ASSERT_TRUE(sensor.readings.takeReading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return images().frameCount() == 1; }, 30000))
        << "the reading after the reset never came";
    ASSERT_TRUE(Idle());
    ExpectStatistics("1", "0", "1", "100.00", " 0.00");
    EXPECT_EQ(sensor.readings.counts().locks, sensor.readings.counts().unlocks);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
}

// A reading the sensor reported as the Reset went out is fetched behind
// the Reset's reply, in the background: the window is free with the reply,
// so Test off clicked then goes out behind the fetch (busy used to last
// until the fetch's end, and a Test off a moment after Reset was refused).
TEST_F(FunctionTestPage, TestOffRightAfterResetGoesWhileAReadingIsFetched) {
    posts.wrap(notify->window());
    OpenOnFunctionTest(0);
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    ASSERT_TRUE(Idle());
    const auto reported = [&] {
        return Count(SN_POLL_RESULT_1) + Count(SN_POLL_RESULT_2) + Count(SN_POLL_RESULT_3);
    };
    const int before = reported();
    // The sensor reports a reading; its event waits in the window's queue
    // (nothing is handled meanwhile) when Reset is clicked.
    sensor.server.setFaults("xmlResetStatistics", vt::sim::MethodFaults{.hold = true, .times = 1});
    const int posted = posts.count({SN_POLL_RESULT_1, SN_POLL_RESULT_2, SN_POLL_RESULT_3});
    ASSERT_TRUE(sensor.readings.takeReading());
    ASSERT_TRUE(posts.waitPosted({SN_POLL_RESULT_1, SN_POLL_RESULT_2, SN_POLL_RESULT_3}, posted + 1));
    ASSERT_EQ(reported(), before);
    page().resetButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported() > before; }, 10000)) << "no reading reported";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000));
    ASSERT_EQ(Count(CMD_GET_RESULT_WITH_IMAGE), 0) << "fetched before the Reset's reply";
    // The reading's fetch is held in its turn.
    sensor.server.setFaults("xmlLockResult", vt::sim::MethodFaults{.hold = true, .times = 1});
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_RESET_STATISTICS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000)) << "no fetch";
    ASSERT_EQ(state().m_nOutstandingCommands, 1);
    EXPECT_FALSE(state().m_bBusy) << "the background fetch holds the window";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ClickAt(*page().testOffButton());
    EXPECT_EQ(state().m_nOutstandingCommands, 2) << "Test off refused";
    EXPECT_TRUE(page().testOffButton()->isChecked());
    SaveScreenshot(*window, "function_test_off_right_after_reset");
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(page().testRunning());
    EXPECT_EQ(sensor.model.state(), 4);
    EXPECT_TRUE(page().testOnButton()->isEnabled());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
}

// The live image locks the page and its list until it is stopped.
TEST_F(FunctionTestPage, LiveLocksThePageUntilItStops) {
    OpenOnFunctionTest(0);
    QTest::mouseClick(page().liveButton(), Qt::LeftButton);
    EXPECT_TRUE(page().liveButton()->isChecked());
    EXPECT_FALSE(page().testOnButton()->isEnabled());
    EXPECT_FALSE(page().testOffButton()->isEnabled());
    EXPECT_FALSE(seq().grid()->isEnabled());
    EXPECT_FALSE(seq().displayButton()->isEnabled());
    ASSERT_TRUE(WaitHandled(CMD_START_LIVE_IMAGE));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(state().m_bLiveImage);
    SaveScreenshot(*window, "function_test_live");
    QTest::mouseClick(page().liveButton(), Qt::LeftButton);
    EXPECT_FALSE(page().liveButton()->isChecked());
    ASSERT_TRUE(WaitHandled(CMD_STOP_LIVE_IMAGE));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(state().m_bLiveImage);
    EXPECT_TRUE(page().testOnButton()->isEnabled());
    EXPECT_TRUE(seq().grid()->isEnabled());
    EXPECT_FALSE(seq().displayButton()->isEnabled());  // no reading kept
    EXPECT_TRUE(prompt.messages().isEmpty());
}

// Display and Save act on kept readings: without one they are off (they
// would do nothing), with one they are on once the test is off, and a fresh
// entry of the page, which drops the readings, turns them off again.
TEST_F(FunctionTestPage, DisplayAndSaveAreOnOnlyWithAReading) {
    OpenOnFunctionTest(0);
    const auto buttons = [&] {
        return std::string(seq().displayButton()->isEnabled() ? "1" : "0") +
               (seq().saveButton()->isEnabled() ? "1" : "0");
    };
    EXPECT_EQ(buttons(), "00");
    // A test without a reading, then one with.
    for (int run : {1, 2}) {
        QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON, run));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(buttons(), "00");
        if (run == 2) {
            ASSERT_NO_FATAL_FAILURE(SimulatedReading(true));
        }
        QTest::mouseClick(page().testOffButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF, run));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(buttons(), run == 1 ? "00" : "11") << run;
    }
    SaveScreenshot(page(), "function_test_page_with_reading");
    for (int button : {CConfigTaskButtons::kImageQuality, CConfigTaskButtons::kFunctionTest}) {
        QTest::mouseClick(strip().button(button), Qt::LeftButton);
        ASSERT_TRUE(Idle());
    }
    ASSERT_TRUE(page().isVisible());
    EXPECT_EQ(images().frameCount(), 0);
    EXPECT_EQ(buttons(), "00");
    SaveScreenshot(page(), "function_test_page_no_reading");
    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
}

// A live image the sensor refuses: its message once, then (a library error)
// the disconnect; the page is left with Live up, its buttons and the page
// buttons free, nothing busy or outstanding. Back on the page, Live works.
TEST_F(FunctionTestPage, ARefusedLiveStartLeavesThePageSound) {
    OpenOnFunctionTest(0);
    sensor.model.script().push("xmlStartLiveImage", ScriptedReply::status(-1));
    const int disconnects = Count(CMD_DISCONNECT);
    QTest::mouseClick(page().liveButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_START_LIVE_IMAGE));
    ASSERT_TRUE(WaitHandled(CMD_DISCONNECT, disconnects + 1));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(prompt.messages().size(), 1) << Shown();
    EXPECT_TRUE(prompt.messages()[0].text.contains(window->text(ErrorCodes::TextId(COMM_LIVE_IMAGE_REFUSED))))
        << Shown();
    const auto& requests = prompt.requests();
    EXPECT_EQ(std::count_if(
                  requests.begin(), requests.end(),
                  [](const RecordingPrompt::Request& r) { return r.kind == RecordingPrompt::Kind::Dialog; }),
              1);
    EXPECT_FALSE(sensor.liveImage.streaming());
    EXPECT_FALSE(state().m_bLiveImage);
    EXPECT_FALSE(state().m_bConnected);
    EXPECT_EQ(state().m_nOutstandingCommands, 0);
    EXPECT_FALSE(page().liveRunning());
    EXPECT_FALSE(page().liveButton()->isChecked());
    EXPECT_TRUE(page().testOnButton()->isEnabled());
    EXPECT_TRUE(page().testOffButton()->isEnabled());
    EXPECT_TRUE(seq().grid()->isEnabled());
    for (int b = 0; b < 4; ++b) EXPECT_TRUE(strip().button(b)->isEnabled()) << b;

    prompt.clear();
    ASSERT_NO_FATAL_FAILURE(ConnectAndOpenOnFunctionTest(0));
    QTest::mouseClick(page().liveButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_START_LIVE_IMAGE, 2));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(state().m_bLiveImage);
    EXPECT_TRUE(sensor.liveImage.streaming());
    EXPECT_TRUE(page().liveButton()->isChecked());
    QTest::mouseClick(page().liveButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_STOP_LIVE_IMAGE));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(state().m_bLiveImage);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
}

// A row without a reading saves nothing; the store's refusals are shown.
TEST_F(FunctionTestPage, SaveStopsAtARowWithoutAReading) {
    OpenOnFunctionTest(0);
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    SimulatedReading(true);
    QTest::mouseClick(page().testOffButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
    ASSERT_TRUE(Idle());
    CGridCtrl* grid = seq().grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    prompt.setFileAnswer(QString::fromStdString(tmp.path().string()) + "/none.htm");
    QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp.path().string()) + "/none.htm"));
}

// Coming back to the page starts it afresh: no counts, no pictures, row 1
// highlighted whatever row was chosen before.
TEST_F(FunctionTestPage, EnteringThePageAgainClearsCountsAndPictures) {
    OpenOnFunctionTest(0);
    ASSERT_NO_FATAL_FAILURE(TestWithReadings({true, false}));
    ExpectStatistics("1", "1", "2", "50.00", "50.00");
    QTest::mouseClick(seq().grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    ASSERT_TRUE(seq().grid()->IsCellSelected(1, 1));
    for (int button : {CConfigTaskButtons::kImageQuality, CConfigTaskButtons::kFunctionTest}) {
        QTest::mouseClick(strip().button(button), Qt::LeftButton);
        ASSERT_TRUE(Idle()) << button;
    }
    ASSERT_TRUE(page().isVisible());
    ExpectStatistics("0", "0", "0", "0.00", "0.00");
    EXPECT_EQ(images().frameCount(), 0);
    ExpectFirstRowHighlighted();
    EXPECT_EQ(window->statusPane(7)->text(), window->text(1014) + QStringLiteral(" 0"));
    // The grid paints no picture frame any more.
    GridRect cell;
    ASSERT_TRUE(seq().grid()->GetCellRect(1, 1, &cell));
    const QImage shot = seq().grid()->viewport()->grab().toImage();
    EXPECT_NE(shot.pixelColor(cell.left, cell.top + 20), FromColorRef(state().colours.passColour));
}

// The picture takes the chosen name with ".bmp", the page keeps the chosen
// name unless that is the picture's; a folder that cannot be remembered
// never stops the save (a box names the settings file).
TEST_F(FunctionTestPage, SaveKeepsThePictureAndThePageApart) {
    OpenOnFunctionTest(0);
    ASSERT_NO_FATAL_FAILURE(TestWithReadings({true}));
    QTest::mouseClick(seq().grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
    struct Case {
        const char* chosen;
        const char* picture;
        const char* page;
    };
    for (const Case& c :
         {Case{"a.bmp", "a.bmp", "a.htm"}, Case{"b.htm", "b.bmp", "b.htm"}, Case{"c", "c.bmp", "c.htm"},
          Case{"d.html", "d.bmp", "d.html"}, Case{"e.BMP", "e.bmp", "e.htm"}}) {
        prompt.clear();
        prompt.setFileAnswer(dir() + "/" + c.chosen);
        QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
        EXPECT_EQ(QFile(dir() + "/" + c.picture).size(), 921654) << c.chosen;
        const QByteArray html = ReadFile(dir() + "/" + c.page);
        EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML")) << c.chosen;
        EXPECT_TRUE(html.contains(QStringLiteral("<img src= \"./%1\"").arg(c.picture).toUtf8())) << c.chosen;
        EXPECT_TRUE(prompt.messages().isEmpty()) << c.chosen;
    }

    // The settings cannot be written (their folder lies under a plain file).
    QFile blocker(dir() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString base = window->settings().basePath();
    window->settings().setBasePath(dir() + "/blocker/settings");
    ASSERT_EQ(window->settings().Create(QStringLiteral("\\Common")), 0);
    prompt.clear();
    prompt.setFileAnswer(dir() + "/kept.htm");
    QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
    const QString settingsFile = QDir::toNativeSeparators(window->settings().fileName());
    window->settings().setBasePath(base);
    ASSERT_EQ(prompt.requests().size(), 2);
    EXPECT_EQ(prompt.requests()[0].text, DocumentsOrHome());
    EXPECT_EQ(QFile(dir() + "/kept.bmp").size(), 921654);
    EXPECT_TRUE(QFile::exists(dir() + "/kept.htm"));
    // The save went on; the box names the settings file that did not take the folder.
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, window->text(1098).arg(settingsFile));
}

// Save asks before it replaces a file: the dialog about the name chosen
// (completed with ".bmp"), the page about the file beside it. No keeps both
// files byte for byte; Yes writes the picture and the page.
TEST_F(FunctionTestPage, SaveAsksBeforeReplacingAndNoKeepsTheFiles) {
    OpenOnFunctionTest(0);
    ASSERT_NO_FATAL_FAILURE(TestWithReadings({true}));
    QTest::mouseClick(seq().grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
    prompt.setAskBeforeReplacing(true);
    const QString replaceBeside =
        window->text(6140).arg(QDir::toNativeSeparators(dir()), QStringLiteral("old.htm"));
    struct Case {
        const char* what;
        const char* chosen;
        QStringList existing;
        std::vector<QMessageBox::StandardButton> answers;
        QStringList questions;
        bool written;
    };
    const std::vector<Case> cases = {
        {"the dialog's question answered No",
         "old",
         {"old.bmp", "old.htm"},
         {QMessageBox::No},
         {"replace " + dir() + "/old.bmp"},
         false},
        {"the dialog's Yes, the page's No",
         "old",
         {"old.bmp", "old.htm"},
         {QMessageBox::Yes, QMessageBox::No},
         {"replace " + dir() + "/old.bmp", replaceBeside},
         false},
        {"only the page there, No", "old.bmp", {"old.htm"}, {QMessageBox::No}, {replaceBeside}, false},
        {"Yes to both",
         "old",
         {"old.bmp", "old.htm"},
         {QMessageBox::Yes, QMessageBox::Yes},
         {"replace " + dir() + "/old.bmp", replaceBeside},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"old.bmp", "old.htm"}) QFile::remove(dir() + "/" + name);
        for (const QString& name : c.existing) {
            QFile f(dir() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept " + name.toUtf8());
        }
        prompt.clear();
        for (auto answer : c.answers) prompt.queueAnswer(answer);
        prompt.setFileAnswer(dir() + "/" + c.chosen);
        QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
        QStringList questions;
        for (const auto& m : prompt.messages()) {
            if (m.icon != QMessageBox::Question) continue;
            questions << m.text;
            EXPECT_EQ(m.defaultButton, QMessageBox::No) << m.text.toStdString();  // Enter keeps the files
        }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(prompt.messages().size(), c.questions.size()) << Shown();
        for (const QString& name : c.existing)
            EXPECT_EQ(ReadFile(dir() + "/" + name) == "kept " + name.toUtf8(), !c.written)
                << name.toStdString();
        if (c.written) {
            EXPECT_EQ(QFile(dir() + "/old.bmp").size(), 921654);
            EXPECT_TRUE(ReadFile(dir() + "/old.htm").startsWith("<!DOCTYPE HTML"));
        }
        EXPECT_FALSE(QFile::exists(dir() + "/old"));
        EXPECT_TRUE(seq().saveButton()->isEnabled());
    }
    EXPECT_TRUE(state().m_bConnected);
}

// Save into a folder that cannot be written (read-only, missing, a full
// disk): the picture's message, nothing left behind, the sensor connected and
// the page as it was, and a save elsewhere works afterwards.
TEST_F(FunctionTestPage, SaveIntoAFolderThatCannotBeWrittenKeepsThePage) {
    OpenOnFunctionTest(0);
    ASSERT_NO_FATAL_FAILURE(TestWithReadings({true}));
    QTest::mouseClick(seq().grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
    const vt::test::FolderFaults faults(tmp.path() / "faults");
    for (const vt::test::FolderFault& fault : faults.all()) {
        SCOPED_TRACE(fault.what);
        const QString folder = QString::fromStdString(fault.folder.string());
        prompt.clear();
        prompt.setFileAnswer(folder + "/kept");
        {
            std::optional<vt::test::FileSizeLimit> full;
            if (fault.fullDisk) full.emplace(8 * 1024);
            QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
        }
        EXPECT_EQ(Shown(), window->text(6082).toStdString());
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_TRUE(page().isVisible());
        EXPECT_EQ(images().frameCount(), 1);
        EXPECT_TRUE(seq().saveButton()->isEnabled());
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
    prompt.clear();
    prompt.setFileAnswer(dir() + "/kept");
    QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
    EXPECT_EQ(QFile(dir() + "/kept.bmp").size(), 921654);
    EXPECT_TRUE(QFile::exists(dir() + "/kept.htm"));
    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
}

// Refusals of the export that the store does not report itself are shown;
// a file it could not write (-1) it has reported already.
TEST_F(FunctionTestPage, SaveShowsTheExportsRefusals) {
    OpenOnFunctionTest(0);
    ASSERT_NO_FATAL_FAILURE(TestWithReadings({true}));
    auto& slot = window->panels().imageStore;
    auto wrapper = std::make_unique<ForcedExport>(std::move(slot));
    ForcedExport* forced = wrapper.get();
    slot = std::move(wrapper);
    QTest::mouseClick(seq().grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
    struct Case {
        int status;
        int textId;  // 0: no message
    };
    for (const Case& c : {Case{-14142, 51394}, Case{-14141, 51395}, Case{-1, 0}, Case{0, 0}}) {
        forced->status = c.status;
        prompt.clear();
        prompt.setFileAnswer(dir() + "/x.htm");
        QTest::mouseClick(seq().saveButton(), Qt::LeftButton);
        ASSERT_EQ(prompt.messages().size(), c.textId ? 1 : 0) << c.status;
        if (c.textId) {
            EXPECT_TRUE(prompt.messages()[0].text.contains(window->text(c.textId))) << c.status;
        }
    }
    EXPECT_TRUE(state().m_bConnected);
}

// A command of the page's own out, the sensor keeping its answer, started
// by a double click on its button: the second click is refused. Meanwhile
// every other button of the page pressed does nothing: no command, every
// button looking as it did. Busy ends with the held answer, also when that
// answer ends no chain of its own (a free-running test's start on a line
// with nothing to read); then the page's next step works.
struct HeldAnswer {
    const char* name;
    int triggerSource;
    bool testRunning;  // the test started before
    const char* method;
    FunctionTestButton start;
    int startCommand;
    std::vector<FunctionTestButton> tried;
    FunctionTestButton next;
    int nextCommand;
};

void PrintTo(const HeldAnswer& c, std::ostream* os) {
    *os << c.name;
}

struct FunctionTestHeld : FunctionTestPage, ::testing::WithParamInterface<HeldAnswer> {
    void TearDown() override {
        sensor.server.releaseHeld();
        FunctionTestPage::TearDown();
    }
    // Each button's look: enabled, checked, held down.
    std::vector<std::array<bool, 3>> Looks() {
        std::vector<std::array<bool, 3>> looks;
        for (FunctionTestButton b : {kTestOn, kTestOff, kLive, kSimulate, kReset})
            looks.push_back({Button(b).isEnabled(), Button(b).isChecked(), Button(b).isDown()});
        return looks;
    }
};

TEST_P(FunctionTestHeld, ButtonsWaitForTheAnswer) {
    const HeldAnswer& c = GetParam();
    // A poll with nothing to report answers soon: a test stops without waiting for it.
    sensor.readings.setPollHold(std::chrono::milliseconds(100));
    OpenOnFunctionTest(c.triggerSource);
    if (c.testRunning) {
        QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
        ASSERT_TRUE(Idle());
    }
    const std::size_t calls = sensor.server.countCalls(c.method);
    const int starts = Count(c.startCommand);
    sensor.server.setFaults(c.method, vt::sim::MethodFaults{.hold = true, .times = 1});
    DoubleClickAt(Button(c.start));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000));
    ASSERT_TRUE(state().m_bBusy);
    ASSERT_EQ(state().m_nOutstandingCommands, 1) << "the second click was taken";
    const auto looks = Looks();
    for (FunctionTestButton b : c.tried) {
        SCOPED_TRACE(b);
        ASSERT_TRUE(Button(b).isEnabled()) << "a refusal of a button that is off proves nothing";
        ClickAt(Button(b));
        EXPECT_EQ(state().m_nOutstandingCommands, 1);
        EXPECT_EQ(Looks(), looks);
    }
    SaveScreenshot(*window, (std::string("function_test_held_") + c.name).c_str());
    sensor.server.releaseHeld();
    ASSERT_TRUE(WaitHandled(c.startCommand, starts + 1));
    ASSERT_TRUE(Idle()) << "busy outlived the answer";
    EXPECT_EQ(sensor.server.countCalls(c.method), calls + 1);
    EXPECT_EQ(Count(c.startCommand), starts + 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const int before = Count(c.nextCommand);
    ClickAt(Button(c.next));
    ASSERT_TRUE(WaitHandled(c.nextCommand, before + 1));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
}

INSTANTIATE_TEST_SUITE_P(FunctionTestPage, FunctionTestHeld,
                         ::testing::Values(HeldAnswer{"SimulateTrigger",
                                                      0,
                                                      true,
                                                      "xmlForceTrigger",
                                                      kSimulate,
                                                      CMD_SIMULATE_TRIGGER,
                                                      {kSimulate, kReset, kTestOff},
                                                      kTestOff,
                                                      CMD_TEST_CONFIG_OFF},
                                           HeldAnswer{"Reset",
                                                      0,
                                                      true,
                                                      "xmlResetStatistics",
                                                      kReset,
                                                      CMD_RESET_STATISTICS,
                                                      {kReset, kSimulate, kTestOff},
                                                      kSimulate,
                                                      CMD_SIMULATE_TRIGGER},
                                           HeldAnswer{"TestOff",
                                                      0,
                                                      true,
                                                      "xmlSetState",
                                                      kTestOff,
                                                      CMD_TEST_CONFIG_OFF,
                                                      {kTestOn, kLive},
                                                      kTestOn,
                                                      CMD_TEST_CONFIG_ON},
                                           HeldAnswer{"LiveOn",
                                                      0,
                                                      false,
                                                      "xmlStartLiveImage",
                                                      kLive,
                                                      CMD_START_LIVE_IMAGE,
                                                      {kLive},
                                                      kLive,
                                                      CMD_STOP_LIVE_IMAGE},
                                           HeldAnswer{"FreeRunningTestOn",
                                                      3,
                                                      false,
                                                      "xmlSetState",
                                                      kTestOn,
                                                      CMD_TEST_CONFIG_ON,
                                                      {kTestOff, kReset},
                                                      kTestOff,
                                                      CMD_TEST_CONFIG_OFF}),
                         [](const ::testing::TestParamInfo<HeldAnswer>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// The operator's click between a reading's poll and its fetch: while the
// sensor holds the fetch's lock, Simulate trigger (a new reading) or Test
// off. The reading is shown once (or, after Test off, nowhere), its lock
// released once, and the next reading shown once: a trigger released the
// fetched reading and let the poller go before the window released it too,
// which then found nothing locked; Test off left the reading locked.
struct ClickDuringAFetch {
    const char* name;
    FunctionTestButton clicked;
};
void PrintTo(const ClickDuringAFetch& c, std::ostream* os) {
    *os << c.name;
}

struct FunctionTestRace : FunctionTestPage, ::testing::WithParamInterface<ClickDuringAFetch> {
    void TearDown() override {
        sensor.server.releaseHeld();
        FunctionTestPage::TearDown();
    }
    vt::sim::SimReading Take() {
        EXPECT_TRUE(sensor.readings.takeReading());
        return *sensor.readings.latest();
    }
    vt::test::ShownReadings shown;
};

TEST_P(FunctionTestRace, EachReadingReportedIsFetchedAndShownOnce) {
    const ClickDuringAFetch& c = GetParam();
    OpenOnFunctionTest(0);
    QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON));
    ASSERT_TRUE(Idle());
    shown.Watch(*window, *notify);
    sensor.server.setFaults("xmlLockResult", vt::sim::MethodFaults{.hold = true, .times = 1});
    const vt::sim::SimReading first = Take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sensor.server.heldNow() == 1; }, 10000));
    ASSERT_TRUE(WaitHandled(SN_POLL_RESULT_2));
    ClickAt(Button(c.clicked));
    sensor.server.releaseHeld();

    vt::sim::SimReading next;
    if (c.clicked == kSimulate) {
        ASSERT_TRUE(WaitHandled(CMD_SIMULATE_TRIGGER));
        next = *sensor.readings.latest();
        ASSERT_NE(next.number, first.number);
    } else {
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_OFF));
        ASSERT_TRUE(Idle());
        EXPECT_EQ(shown.Numbers(), std::vector<int>{0}) << "the test's reading shown after its end";
        vt::test::ExpectReleasedOnce(sensor.readings, sensor.server);
        EXPECT_EQ(images().frameCount(), 0);
        QTest::mouseClick(page().testOnButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitHandled(CMD_TEST_CONFIG_ON, 2));
        ASSERT_TRUE(Idle());
        next = Take();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.fetched.size() >= 2; }, 10000))
        << ::testing::PrintToString(shown.Numbers());
    ASSERT_TRUE(StopReadings());
    SaveScreenshot(*window, (std::string("function_test_race_") + c.name).c_str());

    EXPECT_TRUE(prompt.messages().isEmpty()) << Shown();
    ASSERT_EQ(shown.fetched.size(), 2u) << ::testing::PrintToString(shown.Numbers());
    if (c.clicked == kSimulate) vt::test::ExpectShown(shown.fetched[0], first);
    vt::test::ExpectShown(shown.fetched[1], next);
    vt::test::ExpectReleasedOnce(sensor.readings, sensor.server);
    // Each reading shown is kept once; the counts are the sensor's.
    EXPECT_EQ(images().frameCount(), c.clicked == kSimulate ? 2 : 1);
    EXPECT_EQ(page().statistics().totalEdit->text(), QString::number(sensor.model.snapshot().totalReadings));
    EXPECT_TRUE(page().testRunning());
}

INSTANTIATE_TEST_SUITE_P(FunctionTestPage, FunctionTestRace,
                         ::testing::Values(ClickDuringAFetch{"SimulateTrigger", kSimulate},
                                           ClickDuringAFetch{"TestOff", kTestOff}),
                         [](const ::testing::TestParamInfo<ClickDuringAFetch>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

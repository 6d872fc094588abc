// The service panel: its grid over a results list made in the test (time
// column, verdicts, labels), and the whole panel in the main window against
// the simulated sensor in service operation, driven through its own controls.
// The simulator first: its members named "slots" must not meet Qt's keyword macro.
#include "simulated_sensor.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <optional>

#include "commands/sensor_notify.h"
#include "controls/button_draw.h"
#include "controls/color_list_box_log.h"
#include "controls/grid_ctrl.h"
#include "core/sensor_command.h"
#include "file_size_limit.h"
#include "folder_faults.h"
#include "gui_test_support.h"
#include "sensor_notify_fixture.h"
#include "services/main_panels.h"
#include "services/recording_prompt.h"
#include "temp_dir.h"
#include "text/config_name_codec.h"
#include "text/text_codecs.h"
#include "unwritable_folder.h"
#include "view/image_view_service.h"
#include "view/monitor_mode.h"
#include "view/result_image_store.h"
#include "view/service_report.h"
#include "view/test_results.h"
#include "window/colours.h"
#include "window/lock_library.h"
#include "window/main_window.h"

namespace {

QString English(int id) {
    static const vt::StringTable table = EnglishTable();
    const auto t = table.get(std::uint32_t(id));
    return t ? QString::fromUtf8(t->data(), qsizetype(t->size())) : QString();
}

ResultListEntry Entry(int number, int passed, const char* age, const char* text, int index) {
    ResultListEntry e{};
    e.resultNumber = number;
    e.passed = passed;
    std::snprintf(e.ageText, sizeof e.ageText, "%s", age);
    std::snprintf(e.resultText, sizeof e.resultText, "%s", text);
    e.index = index;
    return e;
}

// The panel alone over a state of its own.
class ServiceGrid : public ::testing::Test {
protected:
    ServiceGrid() {
        host.state = &state;
        host.text = English;
        host.postCommand = [this](int c) { posted.push_back(c); };
        panel.AttachView(host);
        panel.setClock([] { return QDateTime(QDate(2026, 12, 10), QTime(10, 0, 0, 0)); });
    }
    QWidget* control(int id) { return panel.findChild<QWidget*>(QStringLiteral("id%1").arg(id)); }

    MainDialogState state;
    ViewHost host;
    CServiceReport panel;
    std::vector<int> posted;
};

TEST_F(ServiceGrid, RowsShowTimeVerdictLabelAndNumber) {
    state.m_nSensorState = 9;
    state.m_nStoredResultCount = 2;
    state.m_ResultsList = {Entry(17, 1, "1500", "3)Line", 0), Entry(12, 0, "61000", "", 1)};
    panel.FillResultsGrid(true);
    CGridCtrl& grid = *panel.grid();
    EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("09:59:58.500"));
    EXPECT_EQ(grid.GetCellText(2, 0), QStringLiteral("09:58:59.000"));
    EXPECT_EQ(grid.GetCellText(1, 1), English(8914));
    EXPECT_EQ(grid.GetCellText(2, 1), English(8915));
    EXPECT_EQ(grid.GetCellText(1, 2), QStringLiteral("3) Line"));
    EXPECT_EQ(grid.GetCellText(1, 3), QStringLiteral("1"));
    EXPECT_EQ(grid.GetCellText(2, 3), QStringLiteral("2"));
    EXPECT_TRUE(grid.GetCellText(3, 0).isEmpty());
    EXPECT_EQ(grid.CountFilledRows(), 2);
    // All readings is on from the start: the first row is fetched.
    EXPECT_EQ(posted, std::vector<int>{CMD_REFRESH_RESULT});
    EXPECT_EQ(state.m_nSelectedResultId, 17);
    EXPECT_EQ(panel.selectedResultTime(), QStringLiteral("09:59:58.500"));
    EXPECT_EQ(panel.selectedResultPassed(), 1);
    for (int id : {1139, 1140, 1141, 1142, 1136, 1137, 1138}) EXPECT_TRUE(control(id)->isEnabled()) << id;

    // A new list without results: rows cleared, the seven controls off, nothing fetched.
    state.m_bBusy = 0;
    state.m_nStoredResultCount = 0;
    posted.clear();
    panel.FillResultsGrid(true);
    EXPECT_EQ(grid.CountFilledRows(), 0);
    for (int id : {1139, 1140, 1141, 1142, 1136, 1137, 1138}) EXPECT_FALSE(control(id)->isEnabled()) << id;
    EXPECT_TRUE(posted.empty());
}

TEST_F(ServiceGrid, TimeColumnCountsBackFromTheClock) {
    struct Case {
        qint64 age;
        const char* shown;
    };
    for (const Case& c :
         {Case{1500, "09:59:58.500"}, Case{0, "10:00:00.000"}, Case{36000001, "23:59:59.999"}})
        EXPECT_EQ(panel.FormatResultTime(c.age), QString::fromLatin1(c.shown)) << c.age;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A view whose picture as last drawn is whatever the test gives it.
class GivenSurface : public vt::test::PictureRecorder {
public:
    QImage surface() const override { return last; }
};

// Only 24- and 32-bit pictures are saved; any other depth is refused with
// 9922 alone, and nothing is posted.
TEST_F(ServiceGrid, SaveEvaluationTakesOnly24And32BitPictures) {
    MainPanels panels;
    auto view = std::make_unique<GivenSurface>();
    GivenSurface* given = view.get();
    panels.imageView = std::move(view);
    RecordingPrompt prompt;
    host.panels = &panels;
    host.prompt = &prompt;
    panel.AttachView(host);
    state.m_nSensorState = 9;
    state.m_nStoredResultCount = 1;
    state.m_ResultsList = {Entry(3, 1, "10", "1)A", 0)};
    panel.FillResultsGrid(true);
    vt::test::TempDir tmp;
    const QString dir = QString::fromStdString(tmp.path().string());
    struct Case {
        QImage::Format format;
        bool saved;
    };
    for (const Case& c : {Case{QImage::Format_Grayscale8, false}, Case{QImage::Format_Indexed8, false},
                          Case{QImage::Format_RGB888, true}, Case{QImage::Format_RGB32, true}}) {
        QImage picture(640, 480, c.format);
        picture.fill(0);
        given->last = picture;
        state.m_bBusy = 0;
        posted.clear();
        prompt.clear();
        const QString name = dir + QStringLiteral("/e%1.htm").arg(int(c.format));
        prompt.setFileAnswer(name);
        static_cast<QPushButton*>(control(1140))->click();
        const QString bmp = dir + QStringLiteral("/e%1.bmp").arg(int(c.format));
        if (c.saved) {
            EXPECT_TRUE(prompt.messages().isEmpty()) << c.format;
            EXPECT_EQ(posted, std::vector<int>{CMD_SAVE_CURRENT_RESULT}) << c.format;
            EXPECT_EQ(QFile(bmp).size(), 921654) << c.format;
            EXPECT_EQ(QString::fromStdU16String(state.m_strResultFile), name) << c.format;
        } else {
            // One failure, one box: the refusal says why.
            ASSERT_EQ(prompt.messages().size(), 1) << c.format;
            EXPECT_EQ(prompt.messages()[0].text, English(9922));
            EXPECT_TRUE(posted.empty()) << c.format;
            EXPECT_FALSE(QFile::exists(bmp)) << c.format;
            EXPECT_FALSE(state.m_bBusy);
        }
    }
}

// --- In the main window against the simulated sensor ---

struct ServicePanelInWindow : ::testing::Test {
    void SetUp() override {
        qputenv("VT_NO_SPLASH", "1");
        ASSERT_TRUE(sensor.Start()) << sensor.error();
        MainPanels panels;
        panels.messageList = std::make_unique<ColorListBoxLog>();
        auto view = std::make_unique<ImageView>();
        imageView = view.get();
        panels.imageView = std::move(view);
        panels.monitor = std::make_unique<CMonitorMode>();
        auto service = std::make_unique<CServiceReport>();
        panel = service.get();
        panels.service = std::move(service);
        panels.results = std::make_unique<CTestResults>();
        window = std::make_unique<CVarnisDatamatrixDlg>(prompt, std::move(panels));
        window->setLockLibrary(MakeKeltrovLibrary());
        ASSERT_EQ(window->OnInitDialog(), CVarnisDatamatrixDlg::StartResult::Run);
        window->show();
        notify = std::make_unique<CSensorNotify>(*window);
        QObject::connect(notify.get(), &CSensorNotify::notified,
                         [this](int id, int) { handled.push_back(id); });
        Utf8ToUtf16String(state().m_strConnectAddress, sensor.server.address());
        state().m_nConnectPort = sensor.server.port();
    }
    void TearDown() override {
        notify.reset();
        window.reset();
    }
    MainDialogState& state() { return window->state(); }
    int Count(int id) const { return int(std::count(handled.begin(), handled.end(), id)); }
    bool Idle() {
        return QTest::qWaitFor([&] { return state().m_nOutstandingCommands == 0 && !state().m_bBusy; },
                               60000);
    }
    CGridCtrl& grid() { return *panel->grid(); }
    // Pixels of this colour in the band of the picture where the evaluation
    // caption stands, as last drawn.
    int CaptionPixels(std::uint32_t colour) {
        const QImage surface = imageView->surface();
        const QColor wanted = FromColorRef(colour);
        int n = 0;
        for (int y = 440; y < 470; ++y)
            for (int x = 150; x < 600; ++x) n += surface.pixelColor(x, y) == wanted;
        return n;
    }
    // Pixels of a colour in the picture as the window shows it.
    int ShownPixels(std::uint32_t colour) {
        return PixelsOfColour(*imageView->widget(), FromColorRef(colour));
    }
    // The picture shows nothing of a reading: the placeholder without marks.
    void ExpectPlaceholderAlone() {
        EXPECT_TRUE(imageView->view().placeholderShown());
        for (int kind : {0, 1, 2}) EXPECT_EQ(imageView->CountOverlaysOfKind(kind), 0) << kind;
        const GraphicsColours& colours = state().colours;
        for (std::uint32_t colour : {colours.regionColour, colours.passColour, colours.failColour})
            EXPECT_EQ(ShownPixels(colour), 0) << colour;
    }
    QString Messages() const {
        QStringList out;
        for (const auto& m : prompt.messages()) out << m.text;
        return out.join(" | ");
    }
    QWidget* control(int id) { return panel->findChild<QWidget*>(QStringLiteral("id%1").arg(id)); }
    void Click(int id) { QTest::mouseClick(control(id), Qt::LeftButton); }
    // Save all evaluations into `folder`, through the button, until its reply is handled.
    void SaveAllEvaluationsInto(const QString& folder) {
        prompt.clear();
        prompt.setFileAnswer(folder);
        const int archives = Count(CMD_SAVE_ALL_RESULTS);
        Click(1141);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_ALL_RESULTS) == archives + 1; }, 60000));
        ASSERT_TRUE(Idle());
    }
    void ClickRow(int row) {
        GridRect r;
        ASSERT_TRUE(grid().GetCellRect(row, 2, &r)) << row;
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(r.left + 5, r.top + 5));
    }

    // Readings kept by the sensor (true: good), then the connect in the
    // monitor and the switch to service operation through the mode button.
    // Codes given in `codes` are read in that order, the others get the
    // simulator's own ("VT-READING-<n>").
    void EnterService(std::initializer_list<bool> readings, const std::string& slotName = "{Service}",
                      const std::vector<std::string>& codes = {}) {
        const vt::sim::SlotRef slot{0, slotName, -1};
        ASSERT_EQ(sensor.model.createConfig(slot), vt::sim::kSimOk);
        ASSERT_EQ(sensor.model.closeAndSave(), vt::sim::kSimOk);
        ASSERT_EQ(sensor.model.activateConfig(slot), vt::sim::kSimOk);
        sensor.model.setState(2);
        std::size_t taken = 0;
        for (bool good : readings) {
            sensor.model.access([good](vt::sim::SensorData& d) { d.nextReadingGood = good; });
            if (taken < codes.size()) sensor.readings.setNextText(codes[taken]);
            ++taken;
            ASSERT_TRUE(sensor.readings.takeReading());
        }
        numbers.clear();
        for (int k = int(readings.size()); k >= 1; --k) numbers.push_back(k);
        state().m_bBusy = 1;
        window->PostSensorCommand(CMD_CONNECT);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_CONNECT) == 1; }, 60000))
            << Messages().toStdString();
        ASSERT_TRUE(Idle());
        QTest::mouseClick(window->modeStatic(1021), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_GET_RESULTS_LIST) == 1; }, 60000));
        ASSERT_TRUE(Idle());
    }

    LibCopy lib;
    vt::test::SimulatedSensor sensor;
    RecordingPrompt prompt;
    ImageView* imageView = nullptr;
    CServiceReport* panel = nullptr;
    std::unique_ptr<CVarnisDatamatrixDlg> window;
    std::unique_ptr<CSensorNotify> notify;
    std::vector<int> handled;
    std::vector<int> numbers;  // reading numbers, newest first
};

TEST_F(ServicePanelInWindow, ListsRowsFetchesAndSaves) {
    // Readings 1..5: 2 and 4 failed.
    EnterService({true, false, true, false, true});
    EXPECT_EQ(state().m_nSensorState, 9);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(grid().CountFilledRows(), 5);
    for (int row = 1; row <= 5; ++row) {
        const bool good = numbers[std::size_t(row - 1)] % 2 == 1;
        EXPECT_EQ(grid().GetCellText(row, 1), English(good ? 8914 : 8915)) << row;
        EXPECT_EQ(grid().GetCellText(row, 3), QString::number(row)) << row;
    }
    // The newest result came with its picture, captioned in its verdict's colour.
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), 1);
    EXPECT_EQ(panel->selectedNumber(), 5);
    EXPECT_FALSE(imageView->view().placeholderShown());
    const GraphicsColours& colours = state().colours;
    EXPECT_GT(CaptionPixels(colours.passColour), 100);
    SaveScreenshot(*panel, "service_panel");
    SaveScreenshot(*window, "service_window");

    // A row fetches its result; the heading and an empty row fetch nothing.
    ClickRow(2);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), 2);
    EXPECT_EQ(panel->selectedNumber(), 4);
    EXPECT_GT(CaptionPixels(colours.failColour), 100);
    EXPECT_EQ(CaptionPixels(colours.passColour), 0);
    ClickRow(3);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), 3);
    EXPECT_EQ(panel->selectedNumber(), 3);
    EXPECT_TRUE(window->log().GetMarkedText().contains(QStringLiteral("VT-READING-3")));
    EXPECT_GT(CaptionPixels(colours.passColour), 100);
    for (int row : {0, 7}) {
        ClickRow(row);
        EXPECT_FALSE(state().m_bBusy) << row;
        EXPECT_EQ(state().m_nOutstandingCommands, 0) << row;
    }
    EXPECT_EQ(panel->selectedRow(), 3);
    // Down moves to the next result; Up from the first row stays.
    ClickRow(3);
    ASSERT_TRUE(Idle());
    QTest::keyClick(&grid(), Qt::Key_Down);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(panel->selectedNumber(), 2);
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), 5);
    ClickRow(1);
    ASSERT_TRUE(Idle());
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_FALSE(state().m_bBusy);
    EXPECT_EQ(panel->selectedRow(), 1);
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), 6);

    // Failed readings: only 4 and 2; the first is fetched.
    Click(1146);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_GET_FAILED_RESULTS_LIST) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(grid().CountFilledRows(), 2);
    EXPECT_EQ(grid().GetCellText(1, 1), English(8915));
    EXPECT_EQ(grid().GetCellText(2, 1), English(8915));
    EXPECT_EQ(panel->selectedNumber(), 4);
    EXPECT_FALSE(static_cast<QAbstractButton*>(control(1145))->isChecked());
    // Failed again while it is on: nothing.
    Click(1146);
    EXPECT_FALSE(state().m_bBusy);
    EXPECT_TRUE(static_cast<QAbstractButton*>(control(1146))->isChecked());

    // The service report into a folder the operator chose.
    const QString folder = lib.configFolder() + "/report";
    ASSERT_TRUE(QDir().mkpath(folder));
    prompt.setFileAnswer(folder);
    Click(1139);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_SERVICE_REPORT) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(QFile::exists(folder + "/Report.xml"));
    // Every evaluation of the failed list.
    prompt.setFileAnswer(folder);
    Click(1141);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_FAILED_RESULTS) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(QDir(folder).entryList({"*.tar.gz"}).isEmpty());

    // The evaluation shown: our picture as eval.bmp, the sensor's page as eval.htm.
    prompt.setFileAnswer(folder + "/eval.htm");
    Click(1140);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_CURRENT_RESULT) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(QFile(folder + "/eval.bmp").size(), 921654);
    EXPECT_TRUE(QFile::exists(folder + "/eval.htm"));
    // A picture that cannot be written: 6082 alone, nothing posted.
    prompt.clear();
    prompt.setFileAnswer(folder + "/missing/eval.htm");
    Click(1140);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text, English(6082));
    EXPECT_FALSE(state().m_bBusy);

    // Display switches: results off empties the list, images off the picture.
    Click(1138);
    EXPECT_EQ(window->panels().messageList->count(), 0);
    Click(1136);
    EXPECT_TRUE(imageView->view().placeholderShown());
    Click(1136);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(imageView->view().placeholderShown());

    // Reset statistics on the sensor.
    Click(1142);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_RESET_STATISTICS) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(state().m_nStoredResultCount, 0);
    EXPECT_EQ(grid().CountFilledRows(), 0);
    EXPECT_FALSE(control(1140)->isEnabled());
}

TEST_F(ServicePanelInWindow, NoKeptResultsLeaveTheActionsOff) {
    EnterService({});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(grid().CountFilledRows(), 0);
    for (int id : {1139, 1140, 1141, 1142, 1136, 1137, 1138}) EXPECT_FALSE(control(id)->isEnabled()) << id;
    SaveScreenshot(*panel, "service_panel_empty");
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), 0);
    ClickRow(1);
    EXPECT_FALSE(state().m_bBusy);
}

// The three display switches, each off and on again through its button.
TEST_F(ServicePanelInWindow, DisplaySwitchesHideAndBringBackTheirParts) {
    EnterService({false, true});
    prompt.clear();
    ASSERT_EQ(panel->selectedNumber(), 2);  // the good reading, with its code box
    const int boxes = imageView->CountOverlaysOfKind(1);
    ASSERT_GT(boxes, 0);
    ASSERT_GT(imageView->CountOverlaysOfKind(0), 0);
    const int lines = window->panels().messageList->count();
    ASSERT_GT(lines, 0);

    // Search zones: the window of interest goes and comes back.
    Click(1137);
    EXPECT_EQ(imageView->CountOverlaysOfKind(0), 0);
    EXPECT_EQ(imageView->CountOverlaysOfKind(1), boxes);
    Click(1137);
    ASSERT_TRUE(Idle());
    EXPECT_GT(imageView->CountOverlaysOfKind(0), 0);

    // Results: the messages and the code boxes go and come back.
    Click(1138);
    EXPECT_EQ(window->panels().messageList->count(), 0);
    EXPECT_EQ(imageView->CountOverlaysOfKind(1), 0);
    EXPECT_GT(imageView->CountOverlaysOfKind(0), 0);
    Click(1138);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(window->panels().messageList->count(), lines);
    EXPECT_EQ(imageView->CountOverlaysOfKind(1), boxes);

    // Images: the placeholder, then the result's picture fetched again.
    const int fetched = Count(CMD_REFRESH_RESULT);
    Click(1136);
    EXPECT_TRUE(imageView->view().placeholderShown());
    EXPECT_EQ(Count(CMD_REFRESH_RESULT), fetched);
    Click(1136);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_REFRESH_RESULT) == fetched + 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(imageView->view().placeholderShown());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();
}

// Images off: the placeholder alone, neither the search zone, the code's box
// nor the evaluation caption over it, also for a row fetched while off (its
// lines are listed); Images on fetches the row with its picture and marks.
TEST_F(ServicePanelInWindow, ImagesOffLeavesNoMarkOverThePlaceholder) {
    EnterService({true, true});
    prompt.clear();
    const GraphicsColours& colours = state().colours;
    ASSERT_GT(ShownPixels(colours.regionColour), 20);
    ASSERT_GT(ShownPixels(colours.passColour), 100);  // box and caption
    Click(1136);
    {
        SCOPED_TRACE("switched off");
        ExpectPlaceholderAlone();
    }
    ClickRow(2);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(panel->selectedNumber(), 1);
    EXPECT_TRUE(window->log().GetMarkedText().contains(QStringLiteral("VT-READING-1")));
    {
        SCOPED_TRACE("a row fetched while off");
        ExpectPlaceholderAlone();
    }
    SaveScreenshot(*window, "service_window_images_off");
    Click(1136);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(imageView->view().placeholderShown());
    EXPECT_GT(ShownPixels(colours.regionColour), 20);
    EXPECT_GT(ShownPixels(colours.passColour), 100);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();
}

// Failed readings when the sensor kept none: an empty list, and nothing of
// the good reading shown before stays (picture, marks, caption, lines); All
// readings brings the newest result back.
TEST_F(ServicePanelInWindow, AnEmptyListLeavesNothingOfTheResultShownBefore) {
    EnterService({true, true});
    prompt.clear();
    ASSERT_FALSE(imageView->view().placeholderShown());
    ASSERT_GT(window->panels().messageList->count(), 0);
    Click(1146);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_GET_FAILED_RESULTS_LIST) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(grid().CountFilledRows(), 0);
    ExpectPlaceholderAlone();
    EXPECT_EQ(window->panels().messageList->count(), 0);
    EXPECT_EQ(panel->selectedRow(), -1);
    for (int id : {1139, 1140, 1141, 1142, 1136, 1137, 1138}) EXPECT_FALSE(control(id)->isEnabled()) << id;
    EXPECT_TRUE(control(1145)->isEnabled());
    SaveScreenshot(*window, "service_window_no_failed_readings");

    Click(1145);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_REFRESH_RESULT) == 2; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(grid().CountFilledRows(), 2);
    EXPECT_EQ(panel->selectedNumber(), numbers[0]);
    EXPECT_FALSE(imageView->view().placeholderShown());
    EXPECT_GT(ShownPixels(state().colours.passColour), 100);
    EXPECT_GT(window->panels().messageList->count(), 0);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();
}

// The configuration the operator named "Line A" (stored framed and encoded)
// is "Line A" on the saved evaluation page, in every saved evaluation and in
// the service report, as in the panel's list.
TEST_F(ServicePanelInWindow, SavedPagesAndTheReportNameTheConfigurationAsTheOperatorDid) {
    std::string stored;
    EncodeConfigName(stored, u"Line A");
    EnterService({true}, stored);
    prompt.clear();
    const QString folder = lib.configFolder() + "/named";
    ASSERT_TRUE(QDir().mkpath(folder));
    prompt.setFileAnswer(folder + "/eval.htm");
    Click(1140);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_CURRENT_RESULT) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    prompt.setFileAnswer(folder);
    Click(1141);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_ALL_RESULTS) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    prompt.setFileAnswer(folder);
    Click(1139);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_SERVICE_REPORT) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();

    auto utf16 = [](const QByteArray& raw) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
    };
    const QString encoded = QString::fromStdString(stored);
    const QString page = utf16(ReadFile(folder + "/eval.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("1) Line A"))) << page.toStdString();
    EXPECT_FALSE(page.contains(encoded));
    const QString report = utf16(ReadFile(folder + "/Report.xml"));
    EXPECT_TRUE(report.contains(QStringLiteral("<Config>1) Line A</Config>"))) << report.toStdString();
    EXPECT_FALSE(report.contains(encoded));
    // The archive of all evaluations: its pages name it so too.
    const QStringList archives = QDir(folder).entryList({"*.tar.gz"});
    ASSERT_EQ(archives.size(), 1);
    QProcess tar;
    tar.start(QStringLiteral("tar"), {"-xzf", folder + "/" + archives[0], "-C", folder});
    ASSERT_TRUE(tar.waitForFinished(30000));
    bool found = false;
    QDirIterator it(folder, {"Result*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString archived = utf16(ReadFile(it.next()));
        EXPECT_TRUE(archived.contains(QStringLiteral("1) Line A")));
        EXPECT_FALSE(archived.contains(encoded));
        found = true;
    }
    EXPECT_TRUE(found);
}

// Every text of the list shows whole, headings included, in English and German.
TEST_F(ServicePanelInWindow, ListTextsShowWholeInEveryLanguage) {
    EnterService({true, true, false, true, true, true, true, true, true, true, true, true});
    ASSERT_EQ(grid().CountFilledRows(), 12);
    for (int language : {7, 9}) {
        window->action(64000 + language)->trigger();
        ASSERT_TRUE(Idle());
        const QFontMetrics metrics(grid().font());
        const int padding = 2 * CServiceReport::kCellMargin + 3;  // margins, line, frame
        int total = 0;
        for (int c = 0; c < 4; ++c) {
            total += grid().GetColumnWidth(c);
            for (int row = 0; row <= 12; ++row) {
                const QString text = grid().GetCellText(row, c);
                EXPECT_LE(metrics.horizontalAdvance(text) + padding, grid().GetColumnWidth(c))
                    << "language " << language << ", row " << row << ": " << text.toStdString();
            }
        }
        EXPECT_LE(total, grid().width() - 2 * grid().frameWidth());
        EXPECT_EQ(grid().GetCellText(0, 2), English(8912).isEmpty() ? QString() : window->text(8912));
        SaveScreenshot(*panel, language == 7 ? "service_panel_german" : "service_panel_english");
    }
}

// Where the pointer rests on a cell of the list: the tooltip then shown, or
// nothing.
QString TipAt(CGridCtrl& grid, int row, int col) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) return QStringLiteral("<stuck>");
    GridRect r;
    if (!grid.GetCellRect(row, col, &r)) return QStringLiteral("<no cell>");
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseMove(grid.viewport(), at);
    QHelpEvent rest(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A code as long as a reading's number makes it, and one longer than the
// grid is wide: in English and German the time, verdict and number columns
// show whole, a code that fits its column shows whole without a tooltip, and
// the code that cannot fit shows whole in the tooltip of its cell.
TEST_F(ServicePanelInWindow, EveryListTextReadsWholeInItsCellOrItsTooltip) {
    const QString longCode = QStringLiteral("VT-READING-133/LOT-4711/HALL-B/LINE-7");
    EnterService({true, false, true, true}, "{Service}", {"VT-READING-133", "", longCode.toStdString()});
    ASSERT_EQ(grid().CountFilledRows(), 4);
    // Newest first: the simulator's own code, the long one, none, the 133rd.
    ASSERT_EQ(grid().GetCellText(2, 2), longCode);
    ASSERT_EQ(grid().GetCellText(4, 2), QStringLiteral("VT-READING-133"));
    for (int language : {9, 7}) {
        window->action(64000 + language)->trigger();
        ASSERT_TRUE(Idle());
        grid().repaint();
        const QFontMetrics metrics(grid().font());
        const int padding = 2 * CServiceReport::kCellMargin + 3;  // margins, line, frame
        for (int row = 0; row <= 4; ++row) {
            for (int c = 0; c < 4; ++c) {
                SCOPED_TRACE(testing::Message()
                             << "language " << language << ", row " << row << ", column " << c);
                const QString text = grid().GetCellText(row, c);
                const bool longOne = row == 2 && c == 2;
                EXPECT_EQ(metrics.horizontalAdvance(text) + padding <= grid().GetColumnWidth(c), !longOne)
                    << text.toStdString();
                EXPECT_EQ(grid().GetCell(row, c)->IsTextCut(), longOne) << text.toStdString();
                EXPECT_EQ(TipAt(grid(), row, c), longOne ? text : QString());
            }
        }
        int total = 0;
        for (int c = 0; c < 4; ++c) total += grid().GetColumnWidth(c);
        EXPECT_EQ(total, grid().width() - 2 * grid().frameWidth());
    }
    SaveScreenshot(*panel, "service_panel_long_code");
}

// The evaluation picture takes the chosen name with ".bmp" and the sensor's
// page never lands on it; a cancelled choice posts nothing; a folder that
// cannot be remembered never stops a save (a box names the settings file).
TEST_F(ServicePanelInWindow, SavesKeepTheirFilesApart) {
    EnterService({true, false});
    const QString folder = lib.configFolder() + "/saves";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int id : {1139, 1140, 1141}) {
        prompt.clear();
        prompt.setFileAnswer(QString());
        Click(id);
        EXPECT_EQ(prompt.requests().size(), 1) << id;
        EXPECT_FALSE(state().m_bBusy) << id;
        EXPECT_EQ(state().m_nOutstandingCommands, 0) << id;
    }

    prompt.clear();
    prompt.setFileAnswer(folder + "/eval.bmp");
    Click(1140);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_CURRENT_RESULT) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();
    // eval.bmp is the picture as shown, marks included; the sensor's page beside it.
    EXPECT_EQ(ReadFile(folder + "/eval.bmp"),
              ResultImageStore::BmpFileBytes(ResultImageStore::ToBmpPicture(imageView->surface())));
    const QByteArray raw = ReadFile(folder + "/eval.htm");
    const QString page =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
    EXPECT_TRUE(page.contains(QStringLiteral("Single Evaluation Report")));
    // The sensor's own picture of the result has a name of its own.
    EXPECT_TRUE(page.contains(QStringLiteral("eval%1.bmp").arg(panel->selectedNumber())));
    QString remembered;
    ASSERT_TRUE(window->settings().Open(QStringLiteral("\\Common")));
    window->settings().GetString(QStringLiteral("Evaluation"), remembered);
    window->settings().Close();
    EXPECT_EQ(remembered, folder);

    // All readings on: Save all evaluations saves them all.
    prompt.setFileAnswer(folder);
    Click(1141);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_ALL_RESULTS) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(QDir(folder).entryList({"*.tar.gz"}).isEmpty());

    // The settings cannot be written (their folder lies under a plain file).
    QFile blocker(folder + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString base = window->settings().basePath();
    window->settings().setBasePath(folder + "/blocker/settings");
    ASSERT_EQ(window->settings().Create(QStringLiteral("\\Common")), 0);
    const QString reports = folder + "/reports";
    ASSERT_TRUE(QDir().mkpath(reports));
    prompt.setFileAnswer(reports);
    Click(1139);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_SERVICE_REPORT) == 1; }, 60000));
    ASSERT_TRUE(Idle());
    prompt.setFileAnswer(folder + "/second.htm");
    Click(1140);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_SAVE_CURRENT_RESULT) == 2; }, 60000));
    ASSERT_TRUE(Idle());
    const QString settingsFile = QDir::toNativeSeparators(window->settings().fileName());
    window->settings().setBasePath(base);
    EXPECT_TRUE(QFile::exists(reports + "/Report.xml"));
    EXPECT_EQ(QFile(folder + "/second.bmp").size(), 921654);
    // The operator learns it once, in the box that names the settings file.
    ASSERT_EQ(prompt.messages().size(), 1) << Messages().toStdString();
    EXPECT_EQ(prompt.messages()[0].text, window->text(1098).arg(settingsFile));
}

// Files a save writes are asked about before any of them is replaced: the
// dialog asks about the name chosen (completed with ".bmp"), the panel about
// the files it writes beside it, never about files it leaves alone (an
// earlier report's pictures). No keeps every file byte for byte and sends
// the sensor nothing; Yes writes them all. The archive of all evaluations
// never takes the name of a file that is there.
TEST_F(ServicePanelInWindow, SavesAskBeforeReplacingFilesAndNoKeepsThem) {
    EnterService({true});
    const QString folder = lib.configFolder() + "/replace";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString own = QStringLiteral("eval%1.bmp").arg(panel->selectedNumber());  // the sensor's picture
    prompt.setAskBeforeReplacing(true);
    const auto replaceQuestion = [&](const QString& names) {
        return English(6140).arg(QDir::toNativeSeparators(folder), names);
    };
    // Pictures of results this sensor does not keep (it keeps only result 1),
    // so no save of this test writes them.
    const QStringList earlierPictures{"21_06_13_16.bmp", "21_06_13_17.bmp"};
    const QStringList neverWritten = QStringList{"photo.bmp"} + earlierPictures;
    struct Case {
        const char* what;
        int button;
        QString chosen;
        QStringList existing;
        std::vector<QMessageBox::StandardButton> answers;
        QStringList questions;
        bool written;
    };
    const std::vector<Case> cases = {
        {"evaluation typed without extension, nothing there", 1140, folder + "/eval", {}, {}, {}, true},
        {"the dialog's question answered No",
         1140,
         folder + "/eval",
         {"eval.bmp", "eval.htm", own},
         {QMessageBox::No},
         {"replace " + folder + "/eval.bmp"},
         false},
        {"the dialog's Yes, the page's No",
         1140,
         folder + "/eval",
         {"eval.bmp", "eval.htm", own},
         {QMessageBox::Yes, QMessageBox::No},
         {"replace " + folder + "/eval.bmp", replaceQuestion("eval.htm\n" + own)},
         false},
        {"only the page there, No",
         1140,
         folder + "/eval.bmp",
         {"eval.htm"},
         {QMessageBox::No},
         {replaceQuestion("eval.htm")},
         false},
        {"the page chosen, the pictures there, No",
         1140,
         folder + "/eval.htm",
         {"eval.bmp", own},
         {QMessageBox::No},
         {replaceQuestion("eval.bmp\n" + own)},
         false},
        {"Yes to both",
         1140,
         folder + "/eval",
         {"eval.bmp", "eval.htm", own},
         {QMessageBox::Yes, QMessageBox::Yes},
         {"replace " + folder + "/eval.bmp", replaceQuestion("eval.htm\n" + own)},
         true},
        // An earlier report's pictures carry its time of day: the save
        // writes its own beside them and asks about none of them.
        {"only an earlier report's pictures there", 1139, folder, earlierPictures, {}, {}, true},
        {"a report there, No",
         1139,
         folder,
         QStringList{"Report.xml", "Report.xsl", "Report.css", "language.xsl", "photo.bmp"} + earlierPictures,
         {QMessageBox::No},
         {replaceQuestion("Report.xml\nReport.xsl\nReport.css\nlanguage.xsl")},
         false},
        {"a report there, Yes",
         1139,
         folder,
         QStringList{"Report.xml", "Report.css"} + earlierPictures,
         {QMessageBox::Yes},
         {replaceQuestion("Report.xml\nReport.css")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : c.existing) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kept " + name.toUtf8());
        }
        prompt.clear();
        for (auto answer : c.answers) prompt.queueAnswer(answer);
        prompt.setFileAnswer(c.chosen);
        const int command = c.button == 1140 ? CMD_SAVE_CURRENT_RESULT : CMD_SAVE_SERVICE_REPORT;
        const int before = Count(command);
        Click(c.button);
        if (c.written) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Count(command) == before + 1; }, 60000));
        }
        ASSERT_TRUE(Idle());
        QStringList questions;
        for (const auto& m : prompt.messages()) {
            if (m.icon != QMessageBox::Question) continue;
            questions << m.text;
            // Enter keeps the files, as the file dialog's own question does.
            EXPECT_EQ(m.defaultButton, QMessageBox::No) << m.text.toStdString();
        }
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(prompt.messages().size(), c.questions.size()) << Messages().toStdString();
        EXPECT_EQ(Count(command), before + (c.written ? 1 : 0));
        for (const QString& name : c.existing) {
            const bool replaced = ReadFile(folder + "/" + name) != "kept " + name.toUtf8();
            EXPECT_EQ(replaced, c.written && !neverWritten.contains(name)) << name.toStdString();
        }
        if (c.button == 1140 && c.written) {
            // The picture, the page and the sensor's picture, each with its extension.
            EXPECT_EQ(QFile(folder + "/eval.bmp").size(), 921654);
            EXPECT_TRUE(ReadFile(folder + "/eval.htm").startsWith("\xFF\xFE"));
            EXPECT_TRUE(ReadFile(folder + "/" + own).startsWith("BM"));
            EXPECT_FALSE(QFile::exists(folder + "/eval"));
        }
        if (c.button == 1139 && c.written) {  // the report's own picture of result 1
            EXPECT_EQ(QDir(folder).entryList({QStringLiteral("1_*.bmp")}).size(), 1);
        }
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_FALSE(state().m_bBusy);
    }

    // All evaluations: the archive takes a name no file has, so nothing is
    // asked and archives stamped with the same second keep their bytes.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList stamped;
    for (int second = 0; second <= 30; ++second) {
        stamped << now.addSecs(second).toString(QStringLiteral("yyyyMMdd_hhmmss")) + ".tar.gz";
        QFile f(folder + "/" + stamped.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept " + stamped.back().toUtf8());
    }
    ASSERT_NO_FATAL_FAILURE(SaveAllEvaluationsInto(folder));
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();
    for (const QString& name : stamped)
        EXPECT_EQ(ReadFile(folder + "/" + name), "kept " + name.toUtf8()) << name.toStdString();
    EXPECT_EQ(QDir(folder).entryList({"*.tar.gz"}).size(), stamped.size() + 1);
}

// A save into a folder that cannot be written (made read-only, gone since it
// was chosen, on a disk that is full) says what went wrong and where, and
// nothing more: the sensor stays connected, the service view with its list
// stays, nothing is left behind, and the next row is fetched as before.
TEST_F(ServicePanelInWindow, ASaveIntoAFolderThatCannotBeWrittenKeepsTheConnectionAndTheView) {
    EnterService({true, false});
    const QString base = lib.configFolder() + "/faults";
    ASSERT_TRUE(QDir().mkpath(base));
    const vt::test::FolderFaults faults(base.toStdString());
    for (const vt::test::FolderFault& fault : faults.all()) {
        const QString folder = QString::fromStdString(fault.folder.string());
        for (int button : {1139, 1141, 1140}) {
            SCOPED_TRACE(std::string(fault.what) + ", button " + std::to_string(button));
            prompt.clear();
            prompt.setFileAnswer(button == 1140 ? folder + "/eval" : folder);
            const int command = button == 1139 ? CMD_SAVE_SERVICE_REPORT : CMD_SAVE_ALL_RESULTS;
            const int before = Count(command);
            {
                std::optional<vt::test::FileSizeLimit> full;
                if (fault.fullDisk) full.emplace(8 * 1024);
                Click(button);
                if (button != 1140) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(command) == before + 1; }, 60000));
                }
                ASSERT_TRUE(Idle());
            }
            const QList<RecordingPrompt::Request> said = prompt.messages();
            if (button == 1140) {
                // Our own picture could not be written, said once: nothing was sent.
                ASSERT_EQ(said.size(), 1) << Messages().toStdString();
                EXPECT_EQ(said[0].text, English(6082));
                EXPECT_EQ(Count(CMD_SAVE_CURRENT_RESULT), 0);
            } else {
                ASSERT_EQ(said.size(), 1) << Messages().toStdString();
                const QString text = said[0].text;
                EXPECT_TRUE(text.startsWith(English(40528) + " [-")) << text.toStdString();
                EXPECT_TRUE(text.endsWith("\n" + QDir::toNativeSeparators(folder))) << text.toStdString();
                EXPECT_FALSE(text.contains(English(40526))) << "no disconnect follows";
                EXPECT_EQ(said[0].icon, QMessageBox::Critical);
            }
            EXPECT_TRUE(state().m_bConnected);
            EXPECT_TRUE(state().m_bServiceView);
            EXPECT_EQ(state().m_nSensorState, 9);
            EXPECT_TRUE(panel->isVisible());
            EXPECT_EQ(Count(CMD_DISCONNECT), 0);
            EXPECT_EQ(grid().CountFilledRows(), 2);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            for (int id : {1139, 1140, 1141, 1142}) EXPECT_TRUE(control(id)->isEnabled()) << id;
            const QStringList left =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
            EXPECT_FALSE(QFileInfo::exists(base + "/gone"));
        }
    }
    // A folder deeper than the library takes a path for the archive (1024
    // characters): its refusal of the path is the same kind of fault.
    QString deep = base + "/deep";
    while (deep.size() <= 1100) deep += "/" + QString(200, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_NO_FATAL_FAILURE(SaveAllEvaluationsInto(deep));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages()[0].text.startsWith(English(40528) + " [-8] - " + English(65528) + "\n"));
    EXPECT_TRUE(prompt.messages()[0].text.endsWith(deep));
    EXPECT_TRUE(state().m_bConnected);
    EXPECT_TRUE(state().m_bServiceView);
    EXPECT_TRUE(QDir(deep).isEmpty());
    SaveScreenshot(*window, "service_window_after_failed_save");
    // The session goes on: the next row is fetched and shown.
    prompt.clear();
    const int fetched = Count(CMD_REFRESH_RESULT);
    ClickRow(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(CMD_REFRESH_RESULT) == fetched + 1; }, 60000));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(panel->selectedNumber(), 1);
    EXPECT_TRUE(prompt.messages().isEmpty()) << Messages().toStdString();
}

// A folder that is there but takes nothing new, also from root (/proc, and
// the folder made read-only here where that can be done): all evaluations say
// the folder could not be written into, with the folder beneath, where the
// archive's code alone said it was no folder; the saved evaluation says once
// that its picture could not be written. The connection and the view stay.
TEST_F(ServicePanelInWindow, AFolderThatTakesNothingIsSaidToBeUnwritableOnce) {
    EnterService({true});
    std::vector<QString> folders{QStringLiteral("/proc")};
    const vt::test::UnwritableFolder locked((lib.configFolder() + "/locked").toStdString());
    if (locked.made()) folders.push_back(QString::fromStdString(locked.path().string()));
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_NO_FATAL_FAILURE(SaveAllEvaluationsInto(folder));
        ASSERT_EQ(prompt.messages().size(), 1) << Messages().toStdString();
        EXPECT_EQ(prompt.messages()[0].text,
                  English(40528) + " [-36] - " + English(65500) + "\n" + QDir::toNativeSeparators(folder));
        EXPECT_EQ(prompt.messages()[0].icon, QMessageBox::Critical);

        prompt.clear();
        prompt.setFileAnswer(folder + "/eval");
        Click(1140);
        ASSERT_TRUE(Idle());
        ASSERT_EQ(prompt.messages().size(), 1) << Messages().toStdString();
        EXPECT_EQ(prompt.messages()[0].text, English(6082));
        EXPECT_EQ(Count(CMD_SAVE_CURRENT_RESULT), 0);
        EXPECT_TRUE(state().m_bConnected);
        EXPECT_TRUE(state().m_bServiceView);
        EXPECT_TRUE(panel->isVisible());
        for (int id : {1139, 1140, 1141, 1142}) EXPECT_TRUE(control(id)->isEnabled()) << id;
    }
}

// The folder dialogs start in a folder that exists: the one remembered while
// it is there, else the documents folder, else the home folder.
TEST_F(ServicePanelInWindow, FolderDialogsStartInAFolderThatExists) {
    EnterService({true});
    const QString kept = lib.configFolder() + "/kept";
    ASSERT_TRUE(QDir().mkpath(kept));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    struct Case {
        const char* what;
        QString remembered;
        QString start;
    };
    for (const Case& c : {Case{"a remembered folder", kept, kept},
                          Case{"a remembered folder since removed", kept + "/removed", fallback}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(window->settings().Create(QStringLiteral("\\Common")));
        for (const char* value : {"ServiceReport", "AllEvaluations", "Evaluation"})
            ASSERT_TRUE(window->settings().SetString(QString::fromLatin1(value), c.remembered));
        window->settings().Close();
        for (int button : {1139, 1141, 1140}) {
            prompt.clear();
            prompt.setFileAnswer(QString());
            Click(button);
            ASSERT_EQ(prompt.requests().size(), 1) << button;
            const QString start = prompt.requests()[0].text;
            EXPECT_EQ(start, c.start) << button;
            EXPECT_TRUE(QFileInfo(start).isDir()) << button;
        }
    }
}

}  // namespace

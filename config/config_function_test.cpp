/*
 * The function-test page of the main window. Its buttons switch the test and the live image,
 * simulate a trigger and reset statistics, beside the statistics fields and the readings panel.
 * Each handler checks the window's busy flag and the page's own running flags, then sets the
 * buttons' enabled and checked states. Most handlers then set busy and post one sensor command.
 * OnCommandFailed undoes a refused test start or live start. Attach must run first: without it
 * most handlers return at once.
 */
#include "config/config_function_test.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "config/config_func_test_seq.h"
#include "controls/button_draw.h"
#include "core/main_dialog_state.h"
#include "core/sensor_command.h"
#include "window/dialog_control.h"
#include "window/main_window.h"

namespace {
// Trigger source value of a sensor that reads on its own. It is compared with the configured
// trigger source when a test starts.
constexpr int kFreeRunning = 3;
// Sensor state set while the test runs. kLeftTestState is the state set when the test is switched
// off.
constexpr int kTestState = 7;
constexpr int kLeftTestState = 5;

// Names a widget "id" followed by the number, so 1099 gives id1099. It returns the widget so it
// can be used inside an initialiser list.
template <class W>
W* Named(W* w, int id) {
    w->setObjectName(QStringLiteral("id%1").arg(id));
    return w;
}
}  // namespace

CConfigFunctionTest::CConfigFunctionTest(QWidget* parent)
    : QWidget(parent), m_statistics(Named(new QGroupBox(this), 1099)), m_stats(m_statistics) {
    setObjectName(QStringLiteral("id155"));
    m_general = Named(new QGroupBox(this), 1098);
    m_btnTestOn = Named(new CButtonDraw(m_general), 1135);
    m_btnTestOff = Named(new CButtonDraw(m_general), 1136);
    m_btnLive = Named(new CButtonDraw(m_general), 1137);
    m_btnSimulate = Named(new CButtonDraw(m_general), 1138);
    m_btnReset = Named(new CButtonDraw(m_statistics), 1144);
    m_lblGood = Named(new QLabel(m_statistics), 1100);
    m_lblFailed = Named(new QLabel(m_statistics), 1101);
    m_lblTotal = Named(new QLabel(m_statistics), 1102);
    seq_ = new CConfigFuncTestSeq(this);

    // Each button shows a state the page sets itself.
    for (CButtonDraw* b : {m_btnTestOn, m_btnTestOff, m_btnLive, m_btnSimulate, m_btnReset}) {
        b->setToggleMode(true);
        b->setFixedHeight(30);
    }
    // Count fields are 62 pixels wide and share fields 58 pixels.
    for (QLineEdit* edit : {m_stats.goodEdit, m_stats.failedEdit, m_stats.totalEdit}) edit->setFixedWidth(62);
    for (QLineEdit* edit : {m_stats.goodShareEdit, m_stats.failedShareEdit}) edit->setFixedWidth(58);

    auto* general = new QVBoxLayout(m_general);
    general->setSpacing(6);
    for (CButtonDraw* b : {m_btnTestOn, m_btnTestOff, m_btnLive, m_btnSimulate}) general->addWidget(b);

    auto* stats = new QGridLayout(m_statistics);
    stats->setHorizontalSpacing(4);
    stats->setVerticalSpacing(2);
    // Each statistic takes two grid rows: the label across three columns, then the count and, when
    // a share is given, the share field and a % sign. Good uses rows 0-1, failed rows 2-3, total
    // rows 4-5 with no share, row 6 is a gap and row 7 holds Reset.
    auto addRow = [&](int row, QLabel* label, QLineEdit* count, QLineEdit* share) {
        stats->addWidget(label, row, 0, 1, 3);
        stats->addWidget(count, row + 1, 0);
        if (share) {
            stats->addWidget(share, row + 1, 1);
            stats->addWidget(new QLabel(QStringLiteral("%"), m_statistics), row + 1, 2);
        }
        stats->setRowMinimumHeight(row + 1, 28);
    };
    addRow(0, m_lblGood, m_stats.goodEdit, m_stats.goodShareEdit);
    addRow(2, m_lblFailed, m_stats.failedEdit, m_stats.failedShareEdit);
    addRow(4, m_lblTotal, m_stats.totalEdit, nullptr);
    stats->setRowMinimumHeight(6, 8);
    stats->addWidget(m_btnReset, 7, 0, 1, 4);
    // Column 3 takes all spare width, so the fixed-width fields stay packed at the left.
    stats->setColumnStretch(3, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(m_general);
    left->addWidget(m_statistics);
    left->addStretch(1);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(8);
    page->addLayout(left, 1);
    page->addWidget(seq_);

    connect(m_btnTestOn, &QAbstractButton::clicked, this, [this] { OnTestOn(); });
    connect(m_btnTestOff, &QAbstractButton::clicked, this, [this] { OnTestOff(); });
    connect(m_btnLive, &QAbstractButton::clicked, this, [this] { OnLive(); });
    connect(m_btnSimulate, &QAbstractButton::clicked, this, [this] { OnSimulateTrigger(); });
    connect(m_btnReset, &QAbstractButton::clicked, this, [this] { OnReset(); });
    // Readings may be shown again only with the live image off and Test Off checked.
    seq_->setDisplayAllowed([this] { return !m_bLiveRunning && m_btnTestOff->isChecked(); });

    // Enter, Escape, Space and the right button never press a button here.
    installEventFilter(this);
    for (QWidget* child :
         std::initializer_list<QWidget*>{m_general, m_statistics, m_btnTestOn, m_btnTestOff, m_btnLive,
                                         m_btnSimulate, m_btnReset, m_stats.goodEdit, m_stats.failedEdit,
                                         m_stats.totalEdit, m_stats.goodShareEdit, m_stats.failedShareEdit})
        child->installEventFilter(this);

    // Starting state: Test Off checked, Live and Test On enabled, Simulate and Reset off.
    // ResetPage returns to the same state.
    Show(m_btnLive, true, false);
    Show(m_btnTestOn, true, false);
    Show(m_btnTestOff, true, true);
    Show(m_btnSimulate, false, false);
    Show(m_btnReset, false, false);
}

CConfigFunctionTest::~CConfigFunctionTest() = default;

void CConfigFunctionTest::Attach(CVarnisDatamatrixDlg& dlg) {
    dlg_ = &dlg;
    seq_->Attach(dlg);
    LoadLanguageTexts();
}

MainDialogState& CConfigFunctionTest::state() const {
    return dlg_->state();
}

bool CConfigFunctionTest::busy() const {
    // Without an attached window the page never counts as busy.
    return dlg_ && dlg_->state().m_bBusy;
}

void CConfigFunctionTest::Show(CButtonDraw* button, bool enabled, bool checked) {
    button->setEnabled(enabled);
    button->setChecked(checked);
}

void CConfigFunctionTest::LoadLanguageTexts() {
    if (!dlg_) return;
    setWindowTitle(dlg_->text(1066));
    m_general->setTitle(dlg_->text(7700));
    m_statistics->setTitle(dlg_->text(7701));
    m_btnTestOn->setText(dlg_->text(7702));
    m_btnTestOff->setText(dlg_->text(7703));
    m_btnLive->setText(dlg_->text(7704));
    m_btnSimulate->setText(dlg_->text(7705));
    m_lblGood->setText(dlg_->text(7706));
    m_lblFailed->setText(dlg_->text(7707));
    m_lblTotal->setText(dlg_->text(7708));
    m_btnReset->setText(dlg_->text(7709));
    seq_->LoadLanguageTexts();
}

void CConfigFunctionTest::UpdateStatistics() {
    if (!dlg_) return;
    const MainDialogState& s = state();
    // Values are passed as total, good, failed, in that order.
    m_stats.Show(s.m_nTotalReadings, s.m_nGoodReadings, s.m_nFailedReadings);
    seq_->RefreshButtons();  // a reading was kept
}

void CConfigFunctionTest::ClearStatistics() {
    m_stats.Clear();
    if (!dlg_) return;
    // Only the total is zeroed in the state. The good and failed counts are left there and only
    // their fields are cleared above.
    state().m_nTotalReadings = 0;
    // The status pane is written only when the window has it.
    if (QLabel* pane = dlg_->statusPane(7))
        pane->setText(QStringLiteral("%1 %2").arg(dlg_->text(1014)).arg(0));
    MainPanels& panels = dlg_->panels();
    // Freeing the kept frames empties the readings grid. The refresh at the end then turns its
    // buttons off.
    if (panels.imageStore) panels.imageStore->FreeFrames();
    if (panels.imageView) panels.imageView->Render();
    m_btnReset->setChecked(false);
    seq_->HighlightFirstRow();
    seq_->RefreshButtons();  // nothing kept now
}

void CConfigFunctionTest::EnableEditorButtons(bool on) {
    // The wizard buttons change only when the dialog control already exists. The readings buttons
    // always follow the same switch.
    if (CDialogControl* control = dlg_->dialogControlIfMade()) control->EnableWizardButtons(on);
    seq_->EnableButtons(on);
}

void CConfigFunctionTest::SetScheme(int scheme) {
    if (TaskButtonsService* buttons = dlg_->panels().taskButtons.get()) {
        buttons->SetButtonImages(scheme);
        // Page buttons are disabled only for scheme 5, which is set while a test or live image
        // runs. Any other scheme, such as 6, enables them.
        buttons->EnablePageButtons(scheme != 5);
    }
}

// Restores what a live image turned off: enables Test On, Test Off and the editor buttons and
// clears the live flag. Check states and the test flag are left as they are.
void CConfigFunctionTest::ResetTestControls() {
    if (!dlg_) return;
    m_btnTestOff->setEnabled(true);
    m_btnTestOn->setEnabled(true);
    EnableEditorButtons(true);
    SetScheme(6);
    m_btnReset->setEnabled(false);
    seq_->EnableList(true);
    m_bLiveRunning = false;
}

// Puts every button and both running flags back to the starting state set in the constructor, and
// moves the readings list to its first row.
void CConfigFunctionTest::ResetPage() {
    if (!dlg_) return;
    Show(m_btnSimulate, false, false);
    Show(m_btnReset, false, false);
    EnableEditorButtons(true);
    Show(m_btnTestOff, true, true);
    Show(m_btnTestOn, true, false);
    Show(m_btnLive, true, false);
    SetScheme(6);
    m_bTestRunning = false;
    m_bLiveRunning = false;
    seq_->EnableList(true);
    // The page's grid shows the stored pictures from now on.
    state().m_bFuncTestThumbnails = 1;
    seq_->HighlightFirstRow();
}

void CConfigFunctionTest::OnTestOn() {
    if (!dlg_ || busy() || m_bTestRunning) {
        // A refused click puts the toggle back to the real state: checked only if a test is
        // already running.
        m_btnTestOn->setChecked(m_bTestRunning);
        return;
    }
    MainDialogState& s = state();
    MainPanels& panels = dlg_->panels();
    // The slots are reset before the statistics are cleared below, which frees the kept frames.
    if (panels.imageStore) panels.imageStore->ResetSlots();
    seq_->m_bDisplay = false;
    // With a trigger source, Simulate and Reset are offered and the window stays free until one of
    // them is clicked.
    if (s.m_Configuration.trigger.TriggerSource != kFreeRunning) {
        Show(m_btnSimulate, true, false);
        Show(m_btnReset, true, false);
    } else {
        // The sensor reads on its own: no trigger to simulate.
        s.m_bBusy = 1;
        Show(m_btnSimulate, false, false);
        m_btnReset->setEnabled(true);
    }
    m_btnTestOff->setChecked(false);
    m_btnLive->setEnabled(false);
    m_btnTestOn->setChecked(true);
    ClearStatistics();
    EnableEditorButtons(false);
    // The sensor state before the test is kept so OnCommandFailed can restore it if the sensor
    // refuses the start.
    m_nStateBeforeTest = s.m_nSensorState;
    s.m_nSensorState = kTestState;
    s.m_bFuncTestThumbnails = 1;
    m_bTestRunning = true;
    // The command is posted only after every flag and button is set for the running test.
    dlg_->PostSensorCommand(CMD_TEST_CONFIG_ON);
    SetScheme(5);
}

// A reading being fetched leaves the window free: the stop waits behind
// it. While the window is busy (a Reset, a simulated trigger or a
// free-running start on its way) the stop waits for that reply; busy always
// ends with the last reply, so the test can always be stopped then.
void CConfigFunctionTest::OnTestOff() {
    // Refused while busy or when no test runs. The toggle is put back so Test Off is checked only
    // when no test runs.
    if (!dlg_ || busy() || !m_bTestRunning) {
        m_btnTestOff->setChecked(!m_bTestRunning);
        return;
    }
    MainDialogState& s = state();
    Show(m_btnSimulate, false, false);
    Show(m_btnReset, false, false);
    seq_->m_bDisplay = false;
    EnableEditorButtons(true);
    m_btnTestOn->setChecked(false);
    m_btnTestOff->setChecked(true);
    Show(m_btnLive, true, false);
    SetScheme(6);
    s.m_nSensorState = kLeftTestState;
    m_bTestRunning = false;
    // Busy makes every later click wait until the reply to the off command clears it.
    s.m_bBusy = 1;
    dlg_->PostSensorCommand(CMD_TEST_CONFIG_OFF);
}

void CConfigFunctionTest::OnLive() {
    if (!dlg_) return;
    MainDialogState& s = state();
    // An unchecked Live means this click turned the live image off.
    if (!m_btnLive->isChecked()) {
        // No condition of its own: the window refuses the click while busy.
        s.m_bBusy = 1;
        ResetTestControls();
        dlg_->PostSensorCommand(CMD_STOP_LIVE_IMAGE);
        return;
    }
    // A start is refused while busy or during a test, and the toggle is put back to unchecked.
    if (busy() || m_bTestRunning) {
        m_btnLive->setChecked(false);
        return;
    }
    Show(m_btnSimulate, false, false);
    m_btnTestOff->setEnabled(false);
    m_btnTestOn->setEnabled(false);
    Show(m_btnReset, false, false);
    EnableEditorButtons(false);
    SetScheme(5);
    m_btnTestOn->setChecked(false);
    m_btnTestOff->setChecked(true);
    // The list is locked, and DisplayAllowed turns false through m_bLiveRunning, until the live
    // image stops or fails to start.
    seq_->EnableList(false);
    m_bLiveRunning = true;
    s.m_bBusy = 1;
    dlg_->PostSensorCommand(CMD_START_LIVE_IMAGE);
}

void CConfigFunctionTest::OnSimulateTrigger() {
    // The button never stays checked. A click only posts one trigger, and only when the window is
    // free.
    m_btnSimulate->setChecked(false);
    if (!dlg_ || busy()) return;
    state().m_bBusy = 1;
    dlg_->PostSensorCommand(CMD_SIMULATE_TRIGGER);
}

void CConfigFunctionTest::OnReset() {
    // As with Simulate, the toggle is cleared first so a refused click leaves nothing checked.
    m_btnReset->setChecked(false);
    if (!dlg_ || busy()) return;
    state().m_bBusy = 1;
    dlg_->PostSensorCommand(CMD_RESET_STATISTICS);
}

// A start the sensor refused leaves the page, its buttons and the sensor
// state as they were before it.
void CConfigFunctionTest::OnCommandFailed(int command) {
    if (!dlg_) return;
    MainDialogState& s = state();
    // Only a refused start of a test or a live image that is still marked running is undone. Any
    // other failed command changes nothing.
    if (command == CMD_TEST_CONFIG_ON && m_bTestRunning) {
        m_bTestRunning = false;
        // The window's test flag is cleared as well, and the sensor state saved by OnTestOn comes
        // back.
        s.m_bTestRunning = 0;
        s.m_nSensorState = m_nStateBeforeTest;
        Show(m_btnSimulate, false, false);
        Show(m_btnReset, false, false);
        m_btnTestOn->setChecked(false);
        m_btnTestOff->setChecked(true);
        Show(m_btnLive, true, false);
        EnableEditorButtons(true);
        SetScheme(6);
    } else if (command == CMD_START_LIVE_IMAGE && m_bLiveRunning) {
        m_btnLive->setChecked(false);
        ResetTestControls();
    }
}

bool CConfigFunctionTest::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // The read-only fields never take keys.
            if (qobject_cast<QLineEdit*>(watched)) return true;
            const int k = static_cast<QKeyEvent*>(event)->key();
            // Both press and release of these four keys are swallowed on the page and on every
            // filtered child.
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Space)
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Right-button press, release and double click never reach the page or its filtered
            // children.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

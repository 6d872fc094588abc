/*
 * Draws a strip of four page buttons across the top of the panel area and switches the editor
 * between the pages they open. Each switch saves the steps behind it through the pages' Validate
 * calls and the trigger panel, then stops a running live image. ShowPage then hides the other
 * pages, shows the chosen one under the strip, and sets the wizard step, page title and button
 * looks. states_ records whether each page was never shown, is being entered or is shown, and it
 * drives the pictures and enabled buttons. m_bBusy in the shared state refuses a second switch
 * while one runs.
 */
#include "config/config_task_buttons.h"

#include <QApplication>
#include <QLabel>

#include "commands/main_dialog_helpers.h"
#include "controls/transparent_button.h"
#include "core/main_dialog_state.h"
#include "core/sensor_command.h"
#include "log/log.h"
#include "window/dialog_control.h"
#include "window/direct_call.h"
#include "window/main_window.h"

namespace {

// The key colour that every button's bitmaps are loaded with.
constexpr std::uint32_t kTransparent = 0x00FF00;
// The overlay kind removed from the image view when the process interface opens.
constexpr int kWoiOverlay = 0;
// Wizard steps and page ids of the four pages.
constexpr int kSteps[kPageButtons] = {7, 11, 15, 18};
constexpr int kPageIds[kPageButtons] = {7, 9, 10, 14};

// The wait cursor for the length of a switch.
struct WaitCursor {
    // The destructor restores the cursor, so every early return of a switch ends the wait cursor
    // too.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Buttons and labels are only made here; Attach places them, since that needs the panel area's
// width.
CConfigTaskButtons::CConfigTaskButtons() {
    setObjectName(QStringLiteral("CConfigTaskButtons"));
    for (int i = 0; i < kPageButtons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        auto* b = new CTransparentButton(this);
        b->setObjectName(QStringLiteral("id%1").arg(kPageButtonIds[k]));
        b->setFocusPolicy(Qt::StrongFocus);
        buttons_[k] = b;
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        labels_[k] = label;
    }
    connect(buttons_[kImageQuality], &QAbstractButton::clicked, this, [this] { OnImageQuality(); });
    connect(buttons_[kCodeDefinition], &QAbstractButton::clicked, this, [this] { OnCodeDefinition(); });
    connect(buttons_[kProcessInterface], &QAbstractButton::clicked, this, [this] { OnProcessInterface(); });
    connect(buttons_[kFunctionTest], &QAbstractButton::clicked, this, [this] { OnFunctionTest(); });
}

CConfigTaskButtons::~CConfigTaskButtons() = default;

MainDialogState& CConfigTaskButtons::state() const {
    return dlg_->state();
}
bool CConfigTaskButtons::existing() const {
    return dlg_->state().m_bEditExisting != 0;
}

void CConfigTaskButtons::Attach(CVarnisDatamatrixDlg& dlg) {
    dlg_ = &dlg;
    // The strip across the top of the panel area, the pages below it.
    const int width = dlg.panelArea() ? dlg.panelArea()->width() : 356;
    // With the fallback width 356, each column is 89 pixels. Button 0 sits at x = (89 - 44) / 2 =
    // 22 and button 1 at 111, with each label below at y 47 filling its column less one pixel on
    // each side.
    setGeometry(0, 0, width, kStripHeight);
    const int column = width / kPageButtons;
    for (int i = 0; i < kPageButtons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        buttons_[k]->setGeometry(i * column + (column - 44) / 2, 2, 44, 44);
        labels_[k]->setGeometry(i * column + 1, 47, column - 2, kStripHeight - 47);
    }
    // The pictures follow states_ first, then the image quality button is drawn as the current
    // one.
    SetButtonImagesByState();
    SetBitmap(kImageQuality, kBitmapCurrent);
    LoadLanguageTexts();
}

void CConfigTaskButtons::AddEditorPage(EditorPage& page, QWidget* widget) {
    const int index = static_cast<int>(page.editorPageKind());
    // A page's kind is its index in the strip; a kind outside the strip is ignored.
    if (index < 0 || index >= kPageButtons) return;
    pages_[static_cast<std::size_t>(index)] = &page;
    pageWidgets_[static_cast<std::size_t>(index)] = widget;
    // A page is placed under the strip only once the strip is attached to a window with a panel
    // area.
    if (dlg_ && dlg_->panelArea() && widget) {
        const QRect area = dlg_->panelArea()->rect();
        widget->setGeometry(0, kStripHeight, area.width(), area.height() - kStripHeight);
    }
}

void CConfigTaskButtons::LoadLanguageTexts() {
    if (!dlg_) return;
    setWindowTitle(dlg_->text(1072));
    // The first label joins two texts on two lines; the tooltips put every text on one line.
    const QString texts[kPageButtons] = {QStringLiteral("%1 /\n%2").arg(dlg_->text(8500), dlg_->text(8503)),
                                         dlg_->text(8501), dlg_->text(8502), dlg_->text(8504)};
    for (std::size_t k = 0; k < kPageButtons; ++k) {
        labels_[k]->setText(texts[k]);
        buttons_[k]->setToolTip(QString(texts[k]).replace('\n', ' '));
    }
}

// --- Pictures and open buttons ---

void CConfigTaskButtons::SetBitmap(int page, int bitmap) {
    const auto k = static_cast<std::size_t>(page);
    // bitmaps_ keeps the last picture set on each button.
    bitmaps_[k] = bitmap;
    buttons_[k]->LoadBitmaps(bitmap, kTransparent);
}

void CConfigTaskButtons::ApplyLook(const PageButtonLook& look) {
    for (int i = 0; i < kPageButtons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // kBitmapUnchanged keeps a button's picture, while the enabled state is set on every
        // button.
        if (look.bitmap[k] != kBitmapUnchanged) SetBitmap(i, look.bitmap[k]);
        Enable(i, look.enabled[k]);
    }
}

// The text below a locked button greys with it: the picture alone does not
// say that a click does nothing.
void CConfigTaskButtons::Enable(int page, bool on) {
    buttons_[static_cast<std::size_t>(page)]->setEnabled(on);
    labels_[static_cast<std::size_t>(page)]->setEnabled(on);
}

void CConfigTaskButtons::SetButtonImagesByState() {
    for (int i = 0; i < kPageButtons; ++i)
        SetBitmap(i, BitmapOfPageState(states_[static_cast<std::size_t>(i)]));
}

void CConfigTaskButtons::SetBitmaps(const std::array<int, kPageButtons>& bitmaps) {
    for (int i = 0; i < kPageButtons; ++i)
        if (bitmaps[static_cast<std::size_t>(i)] != kBitmapUnchanged)
            SetBitmap(i, bitmaps[static_cast<std::size_t>(i)]);
}

void CConfigTaskButtons::SetButtonImages(int scheme) {
    SetBitmaps(SchemeBitmaps(scheme));
}

void CConfigTaskButtons::ShowLiveImageLook(bool live) {
    if (!dlg_) return;
    SetBitmaps(LiveImageBitmaps(live, state().m_bEditorMode != 0, states_));
}

// A new configuration's later pages stay locked when the buttons come back.
void CConfigTaskButtons::EnableWithCodeDefinition(bool on) {
    if (!dlg_) return;
    // Takes the enabled set that the end of a switch to the code definition would give. The code
    // definition button itself is touched only in editor mode.
    const PageButtonLook opened = SwitchEndLook(kCodeDefinition, existing(), states_);
    for (int i = 0; i < kPageButtons; ++i)
        if (i != kCodeDefinition || state().m_bEditorMode) Enable(i, on && opened.enabled[std::size_t(i)]);
}

void CConfigTaskButtons::EnablePageButtons(bool enable) {
    for (int i = 0; i < kPageButtons; ++i) Enable(i, enable);
}

void CConfigTaskButtons::ShowTestLook(bool running) {
    if (!dlg_) return;
    ApplyLook(running ? TriggerTestLook(existing(), states_) : TriggerTestEndLook(existing(), states_));
}

void CConfigTaskButtons::ResetPageStates() {
    // Every page returns to never shown, so the next switch counts as each page's first entry.
    states_ = {};
    firstEntry_ = {};
    // Each new configuration detects its code on its own first entry.
    autoDetectDone_ = false;
}

// --- Saving steps ---

bool CConfigTaskButtons::SaveCodeDefinitionStep() {
    // Its check tells about a missing code type (6065) and focuses the list.
    EditorPage* page = pages_[kCodeDefinition];
    // A page that was never registered counts as passed.
    return !page || page->Validate() == 0;
}

bool CConfigTaskButtons::TriggerStep() {
    // The trigger input is checked before it is stored; a failed check stores nothing and skips
    // the image quality check.
    if (auto& trigger = dlg_->panels().trigger) {
        if (trigger->ValidateInput() != 0) return false;
        trigger->Store();
    }
    EditorPage* page = pages_[kImageQuality];
    return !page || page->Validate() == 0;
}

bool CConfigTaskButtons::ProcessInterfaceStep() {
    EditorPage* page = pages_[kProcessInterface];
    return !page || page->Validate() == 0;
}

bool CConfigTaskButtons::StoreAndWriteSteps() {
    // The order holds: trigger and image quality first, then the process interface, whose step
    // writes the configuration.
    if (!TriggerStep() || !ProcessInterfaceStep()) return false;
    // The process interface's step wrote the configuration, N and T with it.
    if (pages_[kProcessInterface] && dlg_->panels().trigger) dlg_->panels().trigger->TypedInputWritten();
    return true;
}

bool CConfigTaskButtons::SaveSteps(bool codeDefinition) {
    // With false, only the later steps run. With true, a failing code definition check skips them
    // entirely.
    return (!codeDefinition || SaveCodeDefinitionStep()) && StoreAndWriteSteps();
}

void CConfigTaskButtons::SetBusy(bool busy) {
    state().m_bBusy = busy ? 1 : 0;
}

void CConfigTaskButtons::Fail() {
    SetBusy(false);
}

// The live image a page left running stops before the next page shows;
// false when the session ended meanwhile (the window reset, nothing to show).
bool CConfigTaskButtons::StopLiveImageFirst() {
    // Without a running live image nothing is stopped and the switch goes on.
    return !state().m_bLiveImage || dlg_->StopLiveImage() != kDirectCallSessionEnded;
}

// Refused while busy; else busy for the saving steps, cleared when one fails.
bool CConfigTaskButtons::BeginSwitch(bool codeDefinitionStep) {
    MainDialogState& s = state();
    if (s.m_bBusy) return false;
    s.m_bKeepExposureDisabled = 0;
    SetBusy(true);
    // Busy stays set on success; the caller clears it once its page is shown.
    if (SaveSteps(codeDefinitionStep)) return true;
    Fail();
    return false;
}

// --- The switch ---

void CConfigTaskButtons::Enter(int page) {
    auto& s = states_[static_cast<std::size_t>(page)];
    // entering_first_ is read later in ShowPage and tells the page's Enter whether this is its
    // first visit.
    entering_first_ = s == kPageNotShown;
    s = kPageEntering;
}

// The common end: the page alone under the strip, its title, the buttons.
void CConfigTaskButtons::ShowPage(int page) {
    MainDialogState& s = state();
    MainPanels& panels = dlg_->panels();
    // The end look uses the states from before this switch, because the shown page becomes
    // kPageShown only at the end.
    const PageStates before = states_;
    QWidget* shown = pageWidgets_[static_cast<std::size_t>(page)];
    for (int i = 0; i < kPageButtons; ++i) {
        QWidget* w = pageWidgets_[static_cast<std::size_t>(i)];
        // Only visible, registered pages other than the target get Leave, so a page hidden already
        // is not left twice.
        if (i != page && w && w->isVisible() && pages_[static_cast<std::size_t>(i)])
            pages_[static_cast<std::size_t>(i)]->Leave();
    }
    // Every panel page except this strip and the target is hidden, and the configuration tree is
    // put away.
    for (Panel* p : panels.pages())
        if (p->widget() != this && p->widget() != shown) p->widget()->hide();
    if (panels.configManager) panels.configManager->ShowTree(false);
    show();
    raise();
    if (shown) {
        shown->show();
        pages_[static_cast<std::size_t>(page)]->Enter(entering_first_);
    }
    s.m_nWizardStep = kSteps[page];
    s.m_nPageTitle = kPageIds[page];
    // The dialog control may not exist yet; without it, only the state's title is set.
    if (CDialogControl* control = dlg_->dialogControlIfMade()) control->SetPageTitle(kPageIds[page]);
    SetButtonImagesByState();
    ApplyLook(SwitchEndLook(page, existing(), before));
    states_[static_cast<std::size_t>(page)] = kPageShown;
}

void CConfigTaskButtons::ShowImageQualityPage() {
    if (!dlg_) return;
    MainDialogState& s = state();
    MainPanels& panels = dlg_->panels();
    // Busy is set here and left set; OnImageQuality clears it after this returns.
    s.m_bImageQualityView = 1;
    s.m_bCodeDefinitionView = 0;
    SetBusy(true);
    firstEntry_ = {};
    // The controls are reset unless the page is already showing.
    if (states_[kImageQuality] != kPageShown && panels.imageQuality) panels.imageQuality->ResetControls();
    if (panels.trigger) {
        // The editor opens: its configuration's read shows the sensor's N and T.
        if (states_[kImageQuality] == kPageNotShown) panels.trigger->ForgetTypedInput();
        panels.trigger->RestoreControls();
    }
    Enter(kImageQuality);
    if (CDialogControl* control = dlg_->dialogControlIfMade()) control->DisableConfigButtons();
    ShowPage(kImageQuality);
    dlg_->log().Clear();
}

void CConfigTaskButtons::OnImageQuality() {
    if (!dlg_) return;
    MainDialogState& s = state();
    if (s.m_bBusy) return;
    WaitCursor wait;
    SetBusy(true);
    // Unlike the other three, this switch saves by hand. An existing or modified configuration
    // validates the code definition, while a new, unmodified one only reads its tab selection.
    if (existing() || s.m_bConfigModified) {
        // return Fail() clears busy, and the wait cursor ends as the function leaves.
        if (!SaveCodeDefinitionStep()) return Fail();
    } else if (CodeDefinitionService* page = dlg_->panels().codeDefinition.get()) {
        page->ReadTab1Selection();
    }
    if (!StoreAndWriteSteps()) return Fail();
    s.m_bConfigModified = 0;
    // The live image is requested before the page shows; busy clears only once the page is in
    // place.
    dlg_->PostSensorCommand(CMD_START_LIVE_IMAGE);
    ShowImageQualityPage();
    SetBusy(false);
}

void CConfigTaskButtons::OnCodeDefinition() {
    if (!dlg_) return;
    WaitCursor wait;
    // Leaving for the code definition skips that page's own check.
    if (!BeginSwitch(false)) return;
    MainDialogState& s = state();
    s.m_bImageQualityView = 0;
    s.m_bCodeDefinitionView = 1;
    firstEntry_[1] = false;
    s.m_bConfigModified = 0;
    Enter(kCodeDefinition);
    // When the session ended during the stop, the switch ends here without showing the page.
    if (!StopLiveImageFirst()) return;
    ShowPage(kCodeDefinition);
    // A new configuration's first visit lets the sensor find its code; busy
    // until the detection's reply.
    if (!existing() && !autoDetectDone_) {
        firstEntry_[0] = true;
        autoDetectDone_ = true;
        dlg_->log().Clear();
        if (CodeDefinitionService* page = dlg_->panels().codeDefinition.get()) page->PrepareAutoDetect();
        s.m_nRecognition = s.m_nRecognitionMode;
        // Again: a reply that came during the saving steps' waits was the
        // last one out and ended busy there.
        SetBusy(true);
        dlg_->PostSensorCommand(CMD_AUTO_DETECT_CODE);
    } else {
        SetBusy(false);
    }
    // ShowWoiOverlay runs on every entry, with or without the detection.
    ShowWoiOverlay(*dlg_);
}

void CConfigTaskButtons::OnProcessInterface() {
    if (!dlg_) return;
    WaitCursor wait;
    // A missing code type stops the code definition's step (6065), before
    // anything of the page shown changes.
    if (!BeginSwitch(true)) return;
    MainDialogState& s = state();
    s.m_bImageQualityView = 0;
    s.m_bCodeDefinitionView = 0;
    // Each first-entry flag is cleared on this switch.
    firstEntry_ = {};
    s.m_bConfigModified = 0;
    Enter(kProcessInterface);
    if (!StopLiveImageFirst()) return;
    // Overlays of kind kWoiOverlay go before the process interface shows.
    if (auto& view = dlg_->panels().imageView) view->RemoveOverlaysOfKind(kWoiOverlay);
    ShowPage(kProcessInterface);
    dlg_->log().Clear();
    SetBusy(false);
}

void CConfigTaskButtons::OnFunctionTest() {
    if (!dlg_) return;
    WaitCursor wait;
    if (!BeginSwitch(true)) return;
    MainDialogState& s = state();
    MainPanels& panels = dlg_->panels();
    s.m_bImageQualityView = 0;
    s.m_bCodeDefinitionView = 0;
    Enter(kFunctionTest);
    if (!StopLiveImageFirst()) return;
    // The result slots are reset before the page shows. The statistics are cleared after it has
    // entered, so the test starts from nothing.
    if (panels.results) panels.results->ResetImageSlots();
    ShowWoiOverlay(*dlg_);
    ShowPage(kFunctionTest);
    if (panels.functionTest) panels.functionTest->ClearStatistics();
    dlg_->log().Clear();
    SetBusy(false);
}

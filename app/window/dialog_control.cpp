/*
 * Turns the window state (dlg_.state()) and this object's requests (m_requests) into the look of
 * the toolbar, menus, mode pictures, status bar and page title. Each setter changes a request or a
 * state field, then calls Apply, which recomputes everything through ComputeDialogControls. The
 * view changes set state, show one panel through ShowOnly and end with Apply. It also keeps a lock
 * session over LockLibrary: TakeLockSessionStart records host and port, lock calls go through
 * WaitForDirectCall, and FinishLockSession clears the lock state.
 */
#include "window/dialog_control.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <unordered_map>

#include "core/error_codes.h"
#include "services/prompt.h"
#include "text/config_name_codec.h"
#include "window/direct_call.h"
#include "window/main_window.h"
#include "window/main_window_pictures.h"

using namespace DialogIds;

namespace {
// LockCall also returns this when there is no lock library; as a query status it selects message
// 9974.
constexpr int kLockNotStarted = -53;  // the query found no client
}  // namespace

// Pictures are loaded only when their id changes: Apply runs on every state
// change and hover, a load looks in the resource folder, and a new icon
// repaints its button even when it shows the same picture. The ids are kept
// here by the control's address (looked up in a property by name they cost
// more than the rest of Apply); the guarded pointer tells a control made
// anew at a deleted one's address.
class CDialogControl::ShownPictures {
public:
    // The icon is loaded only when the action's image id differs from the one last given.
    void SetIcon(QAction* a, const ResourceLibraries& resources, int image) {
        if (Same(a, image)) return;
        a->setIcon(MainWindowPictures::toolbarIcon(resources, image));
        Keep(a, image);
    }

    // True when the label was given the picture now.
    template <class Load>
    bool SetPicture(QLabel* label, int id, Load load) {
        if (Same(label, id)) return false;
        label->setPixmap(load());
        Keep(label, id);
        return true;
    }

private:
    struct Shown {
        QPointer<const QObject> holder;
        int id = 0;
    };

    bool Same(const QObject* holder, int id) const {
        const auto shown = shown_.find(holder);
        return shown != shown_.end() && shown->second.holder == holder && shown->second.id == id;
    }
    // A new id for the same holder overwrites the earlier entry.
    void Keep(const QObject* holder, int id) { shown_[holder] = {holder, id}; }

    std::unordered_map<const QObject*, Shown> shown_;
};

CDialogControl::CDialogControl(CVarnisDatamatrixDlg& dlg, std::unique_ptr<LockLibrary> lock)
    : dlg_(dlg), lock_(std::move(lock)), m_shownPictures(std::make_unique<ShownPictures>()) {}

CDialogControl::~CDialogControl() = default;

// Computed fresh on each call from the current state and requests; nothing is cached.
DialogControls CDialogControl::controls() const {
    return ComputeDialogControls(dlg_.state(), m_requests);
}

void CDialogControl::Apply() {
    const MainDialogState& s = dlg_.state();
    const DialogControls c = controls();
    for (const ToolButtonState& t : c.toolbar) {
        QAction* a = dlg_.action(t.command);
        if (!a) continue;
        a->setEnabled(t.enabled);
        // Only the two zoom commands are checkable, so only they can show as pressed.
        a->setCheckable(t.command == kZoomIn || t.command == kZoomOut);
        a->setChecked(t.pressed);
        m_shownPictures->SetIcon(a, dlg_.resources(), t.image);
    }
    for (const MenuItemState& m : c.menu) {
        QAction* a = dlg_.action(m.command);
        if (!a) continue;
        a->setEnabled(m.enabled);
        // A textId of 0 leaves the action's text as it is.
        if (m.textId) a->setText(dlg_.text(m.textId));
    }
    // The popups are found by their text id; a popup that is not found is skipped.
    if (QMenu* config = dlg_.popupOfText(200)) config->menuAction()->setEnabled(c.configMenu);
    if (QMenu* password = dlg_.popupOfText(440)) password->menuAction()->setEnabled(c.passwordMenu);
    // The three wizard buttons follow one flag.
    for (int id : {1026, 1027, 1028})
        if (QPushButton* b = dlg_.wizardButton(id)) b->setEnabled(c.wizardButtons);

    for (int id : {kModeConfiguration, kModeMonitor, kModeService}) {
        QLabel* mode = dlg_.modeStatic(id);
        if (!mode) continue;
        // The mode pictures show only while connected.
        mode->setVisible(s.m_bConnected);
        // The hover look stays until the mouse leaves; the active one wins.
        const bool hover = mode->property("hover").toBool();
        // Looks: 1 active, 2 hover, 0 plain. A hovered control that is also the active one gets 1.
        const int look = id == c.activeModeStatic ? 1 : hover ? 2 : 0;
        // Each look has a picture of its own: a new look is a new picture.
        if (m_shownPictures->SetPicture(mode, MainWindowPictures::modeStaticId(id, look), [&] {
                return MainWindowPictures::modeStatic(dlg_.resources(), id, look);
            }))
            mode->setProperty("look", look);
    }
    if (QWidget* names = dlg_.modeText()) names->setVisible(s.m_bConnected);

    // Status bar.
    auto icon = [&](QLabel* pane, StatusIcon which) {
        // StatusIcon::None gives an empty pixmap; the enum value itself is the cache id.
        m_shownPictures->SetPicture(pane, int(which), [&] {
            return which == StatusIcon::None ? QPixmap()
                                             : MainWindowPictures::statusIcon(dlg_.resources(), int(which));
        });
    };
    // Panes 0 and 5 hold icons, which is why the text loop skips 5.
    if (QLabel* p0 = dlg_.statusPane(0)) icon(p0, c.statusIcon);
    if (QLabel* p5 = dlg_.statusPane(5)) icon(p5, c.lockIcon);
    for (int part = 1; part < 8; ++part) {
        if (part == 5) continue;
        QLabel* pane = dlg_.statusPane(part);
        const StatusPart& p = c.status[std::size_t(part)];
        if (!pane) continue;
        switch (p.kind) {
            // Keep leaves whatever text the pane already had.
            case StatusText::Keep:
                break;
            case StatusText::Empty:
                pane->clear();
                break;
            case StatusText::String:
                pane->setText(dlg_.text(p.stringId));
                break;
            case StatusText::ConnectionLabel:
                // The leading space is added only when there is a label.
                pane->setText(s.m_strConnectionLabel.empty()
                                  ? QString()
                                  : " " + QString::fromStdU16String(s.m_strConnectionLabel));
                break;
            case StatusText::SensorInfo:
                // Gives "  <type>  [<text><version>]", with type and version trimmed.
                pane->setText(QStringLiteral("  %1  [%2%3]")
                                  .arg(QString::fromStdU16String(s.m_strSensorType).trimmed(),
                                       dlg_.text(p.stringId),
                                       QString::fromStdU16String(s.m_strSoftwareVersion).trimmed()));
                break;
            case StatusText::Readings:
                // Gives "<text> <total readings>".
                pane->setText(QStringLiteral("%1 %2").arg(dlg_.text(p.stringId)).arg(s.m_nTotalReadings));
                break;
        }
    }
    if (QLabel* title = dlg_.pageTitleLabel()) {
        QFont font(dlg_.text(10000));
        font.setPixelSize(14);
        title->setFont(font);
        // A pageTitleId of 0 clears the title.
        title->setText(c.pageTitleId ? dlg_.text(c.pageTitleId) : QString());
    }
}

void CDialogControl::SetConnectButton(bool off) {
    m_requests.connectButtonOff = off;
    Apply();
}

void CDialogControl::ShowConnectingStatus() {
    m_requests.connecting = true;
    Apply();
}

void CDialogControl::ConnectEnded() {
    m_requests.connecting = false;
    m_requests.connectButtonOff = false;
    m_requests.connectionLost = false;
    Apply();
}

void CDialogControl::ShowConnectionLost() {
    m_requests.connectionLost = true;
    Apply();
}

// Any non-zero slotState becomes 1; DisableConfigButtons uses -1, a third state.
void CDialogControl::SetNewDeleteButtons(int slotState) {
    m_requests.newDeleteButtons = slotState ? 1 : 0;
    Apply();
}

void CDialogControl::SetFileTransferButtons(int slotState) {
    m_requests.fileTransferButtons = slotState ? 1 : 0;
    Apply();
}

void CDialogControl::DisableConfigButtons() {
    m_requests.newDeleteButtons = -1;
    m_requests.fileTransferButtons = -1;
    Apply();
}

void CDialogControl::EnableZoomButtons(bool on) {
    m_requests.zoomButtons = on;
    Apply();
}

void CDialogControl::SetZoomTool(int tool) {
    m_requests.zoomTool = tool;
    Apply();
}

void CDialogControl::EnableWizardButtons(bool on) {
    m_requests.wizardButtons = on;
    Apply();
}

void CDialogControl::SetConnectionPanelShown(bool shown) {
    m_requests.connectionPanel = shown;
    Apply();
}

// The text is elided to the pane's width (or its minimum width, if larger) minus 8, but never
// below 10 px. "]" is added after eliding so it always shows; a 100 px pane leaves 92 px.
QString CDialogControl::FormatConnectionLabel(const QString& text) const {
    QLabel* pane = dlg_.statusPane(2);
    const QString full = QStringLiteral(" [%1").arg(text);
    // With no pane, the text is returned without eliding.
    if (!pane) return full + "]";
    const int width = std::max(pane->width(), pane->minimumWidth()) - 8;
    return pane->fontMetrics().elidedText(full, Qt::ElideRight, std::max(width, 10)) + "]";
}

// The page title is kept in the window state, not in the requests.
void CDialogControl::SetPageTitle(int page) {
    dlg_.state().m_nPageTitle = page;
    Apply();
}

// Finds a string id from the help context, wizard step and the two tabs. Its resource text,
// trimmed, is read as the topic number. Id 0 means no topic and returns 0. The topic is returned
// even when no launcher is set.
int CDialogControl::ShowContextHelp() {
    const MainDialogState& s = dlg_.state();
    const int stringId = HelpTopicStringId(s.m_nHelpContext, s.m_nWizardStep, dlg_.codeDefinitionTab(),
                                           dlg_.processInterfaceTab());
    if (stringId == 0) return 0;
    const int topic = dlg_.resources().definition(stringId).trimmed().toInt();
    if (m_helpLauncher) m_helpLauncher(topic);
    return topic;
}

// Hides every page and the configuration tree, then shows the given widgets; null entries are
// skipped, so ShowOnly({}) hides everything.
void CDialogControl::ShowOnly(std::initializer_list<QWidget*> shown) {
    for (Panel* p : dlg_.panels().pages()) p->widget()->hide();
    if (auto& m = dlg_.panels().configManager) m->ShowTree(false);
    for (QWidget* w : shown)
        if (w) w->show();
}

namespace {
// A missing panel gives null, which ShowOnly skips.
template <class T>
QWidget* WidgetOf(const std::unique_ptr<T>& p) {
    return p ? p->widget() : nullptr;
}
}  // namespace

// Hover flags are cleared so the following Apply draws each mode picture as active or plain.
void CDialogControl::ResetModeStatics() {
    MainDialogState& s = dlg_.state();
    if (QLabel* header = dlg_.modeStatic(1005))
        m_shownPictures->SetPicture(header, MainWindowPictures::kHeader,
                                    [&] { return MainWindowPictures::header(dlg_.resources()); });
    s.m_bImageVisible = 1;
    if (auto& view = dlg_.panels().imageView) view->ShowDefaultImage();
    for (int id : {kModeConfiguration, kModeMonitor, kModeService})
        if (QLabel* mode = dlg_.modeStatic(id)) mode->setProperty("hover", false);
    Apply();
}

void CDialogControl::ResetToDisconnected() {
    MainDialogState& s = dlg_.state();
    MainPanels& panels = dlg_.panels();
    s.m_bTestRunning = 0;
    // The cooperative stop: the session ends, commands not yet run are
    // dropped; replies still on their way retire their busy counts unseen.
    dlg_.EndLibrarySession();
    s.m_bConnected = 0;
    s.m_bBusy = 0;
    s.m_bZoomMode = false;
    s.m_bWoiDragArmed = false;
    // No page edits the window of interest any more: a drag must not write.
    s.m_bImageQualityView = false;
    s.m_bCodeDefinitionView = false;
    s.m_nWizardStep = 0;
    s.m_nPageTitle = 0;
    s.m_bLeaving = 1;
    s.m_bLiveImage = 0;
    // Resetting the requests drops connecting, connection lost and every button override.
    m_requests = ControlRequests{};
    if (panels.codeDefinition && panels.codeDefinition->hasPendingAction())
        panels.codeDefinition->EndPendingAction();
    // While an update is pending, the disconnect notice is left open.
    if (!s.m_bUpdatePending) {
        CDisconnectMesg* notice = dlg_.disconnectNotice();
        if (notice && notice->isVisible()) notice->Close();
    }
    s.m_bUpdatePending = 0;
    if (panels.configManager) {
        panels.configManager->ClearClipboard();
        panels.configManager->ForgetSession();
    }
    if (panels.monitor) panels.monitor->ClearStatistics();
    // Zeroed so the readings pane shows 0.
    s.m_nTotalReadings = 0;
    // Every page is hidden; none is shown until a view is entered.
    ShowOnly({});
    dlg_.LeaveZoomMode();
    dlg_.ResetPictureScroll();
    ResetModeStatics();
    if (panels.imageView) panels.imageView->RemoveAllOverlays();
    dlg_.log().Clear();
    if (panels.monitor) panels.monitor->CheckAllDisplayOptions();
    if (panels.service) panels.service->CheckAllDisplayOptions();
    // Every dialog of the session closes; an open question is answered No.
    if (panels.configDialogs) {
        panels.configDialogs->CancelNewItem();
        panels.configDialogs->EndDialogs();
    }
    if (panels.colourSettings) panels.colourSettings->EndDialog();
    if (panels.sensorSettings) panels.sensorSettings->ForceClose();
    dlg_.prompt().AnswerOpenBoxesNo();
    dlg_.CloseSessionDialogs();
    s.m_bEditorOpen = 0;
    s.m_bServiceView = 0;
    s.m_bMonitorView = 0;
    s.m_bValidationFailed = 0;
    if (panels.functionTest) panels.functionTest->ResetTestControls();
    if (panels.results) panels.results->ResetImageSlots();
    s.m_bFuncTestThumbnails = 0;
    // The lock session ends before the last Apply, so the lock icons show unlocked.
    FinishLockSession();
    Apply();
}

void CDialogControl::EnterConfigurationView() {
    MainDialogState& s = dlg_.state();
    MainPanels& panels = dlg_.panels();
    dlg_.log().Clear();
    s.m_bImageVisible = 0;
    m_requests.connectionPanel = false;
    if (panels.imageView) panels.imageView->RemoveAllOverlays();
    s.m_bEditorOpen = 1;
    s.m_nSensorState = 4;
    s.m_nWizardStep = 8;
    s.m_nPageTitle = 8;
    m_requests.wizardButtons = false;
    // Zoom mode is left before the zoom buttons are disabled.
    dlg_.LeaveZoomMode();
    m_requests.zoomButtons = false;
    if (panels.sensorPanel) panels.sensorPanel->FillFromSensorGlobals();
    s.m_bServiceView = 0;
    s.m_bMonitorView = 0;
    ShowOnly({WidgetOf(panels.sensorPanel)});
    // ShowOnly hides the configuration tree, so it is shown again afterwards.
    if (panels.configManager) panels.configManager->ShowTree(true);
    Apply();
}

// Changes the image and task pages only; unlike the other views it calls no ShowOnly and keeps the
// current state flags.
void CDialogControl::EnterEditorLayout() {
    MainPanels& panels = dlg_.panels();
    if (panels.imageView) {
        panels.imageView->RemoveAllOverlays();
        panels.imageView->ShowDefaultImage();
    }
    m_requests.wizardButtons = true;
    if (panels.taskButtons) {
        panels.taskButtons->ResetPageStates();
        panels.taskButtons->ShowImageQualityPage();
    }
    dlg_.LeaveZoomMode();
    // The exposure waits for the live image.
    if (panels.imageQuality) panels.imageQuality->DisableExposure();
    Apply();
}

void CDialogControl::EnterServiceView() {
    MainDialogState& s = dlg_.state();
    MainPanels& panels = dlg_.panels();
    if (panels.service) panels.service->ClearResultSlots(true);
    s.m_bZoomMode = false;
    dlg_.LeaveZoomMode();
    m_requests.zoomButtons = false;
    // Same -1 state as DisableConfigButtons: new/delete and file transfer are disabled.
    m_requests.newDeleteButtons = -1;
    m_requests.fileTransferButtons = -1;
    s.m_bServiceView = 1;
    s.m_nSensorState = 9;
    s.m_nWizardStep = 2;
    s.m_nPageTitle = 2;
    ShowOnly({WidgetOf(panels.service)});
    m_requests.wizardButtons = false;
    s.m_bEditorOpen = 0;
    s.m_bMonitorView = 0;
    Apply();
}

// --- Configuration actions ---

void CDialogControl::NewConfiguration() {
    MainDialogState& s = dlg_.state();
    MainPanels& panels = dlg_.panels();
    // Nothing happens while busy or when there is no configuration manager.
    if (s.m_bBusy || !panels.configManager) return;
    s.m_bConfigModified = 0;
    // A paste before leaves its flag set: New creates, it never pastes.
    s.m_bPasteAsCopy = 0;
    // A CheckFreeSlot result of 0 runs the new-item dialog; any other value shows message 6036 and
    // disables the New command.
    if (panels.configManager->CheckFreeSlot() == 0) {
        if (panels.configDialogs) panels.configDialogs->RunNewItem(false);
        return;
    }
    dlg_.prompt().message(dlg_.messageOwner(), dlg_.text(6036), dlg_.messageTitle(),
                          QMessageBox::Information);
    panels.configManager->DisableNewCommand();
}

void CDialogControl::EditConfiguration() {
    if (auto& m = dlg_.panels().configManager) m->EditSelectedConfig();
}

void CDialogControl::UploadConfigFromDevice() {
    if (auto& m = dlg_.panels().configManager) m->SaveConfigToFile();
}

// Uses the same slot check as NewConfiguration, but with no busy check; RunNewItem gets true, and
// a failed check disables the download command.
void CDialogControl::DownloadConfigToDevice() {
    MainPanels& panels = dlg_.panels();
    if (!panels.configManager) return;
    if (panels.configManager->CheckFreeSlot() == 0) {
        if (panels.configDialogs) panels.configDialogs->RunNewItem(true);
        return;
    }
    dlg_.prompt().message(dlg_.messageOwner(), dlg_.text(6036), dlg_.messageTitle(),
                          QMessageBox::Information);
    panels.configManager->DisableDownloadCommand();
}

void CDialogControl::ShowConfigurationInfo() {
    if (auto& m = dlg_.panels().configManager) m->RequestConfigInfo();
}

void CDialogControl::RefreshSensorPanel() {
    if (auto& p = dlg_.panels().sensorPanel) p->FillFromSensorGlobals();
}

// --- Lock session ---

void CDialogControl::LockMessage(int textId, QWidget* owner) {
    // With no owner given, the window's usual message owner is used.
    dlg_.prompt().message(owner ? owner : dlg_.messageOwner(), dlg_.text(textId), dlg_.messageTitle(),
                          QMessageBox::Information);
}

void CDialogControl::RestartLockClient() {
    // The client restarts only during a session that has a library, using the host and port stored
    // at its start.
    if (m_bLockSession && lock_) lock_->Restart(m_lockHost.constData(), m_lockPort);
}

bool CDialogControl::TakeLockSessionStart(const LockSessionStart& start) {
    // Any failure at the connect leaves no session (the worker finished it).
    if (start.startResult != 0) {
        LockMessage(9970);
        return false;
    }
    // Any failure of the query is one: its status is not an answer, and read
    // as 0 it would call a locked sensor unlocked.
    if (start.statusResult != 0 || start.status == -1) {
        LockMessage(start.statusResult == kLockNotStarted ? 9974 : 9975);
        return false;
    }
    const MainDialogState& s = dlg_.state();
    // The host is the connect address in UTF-8, at most 1023 bytes; a port that is not positive
    // becomes 8080.
    m_lockHost = QString::fromStdU16String(s.m_strConnectAddress).toUtf8().left(1023);
    m_lockPort = s.m_nConnectPort > 0 ? s.m_nConnectPort : 8080;
    // The session flag is set before the status is taken, so a later FinishLockSession sees the
    // session.
    m_bLockSession = true;
    TakeLockStatus(start.status);
    return true;
}

bool CDialogControl::FinishLockSession() {
    if (!m_bLockSession) return true;
    // With no library, -50 counts as a failed finish and shows message 9971; the lock state is
    // cleared either way.
    const int result = lock_ ? lock_->Finish() : -50;
    // Either way the session is over: a finish fails only when the library
    // holds no client any more.
    MainDialogState& s = dlg_.state();
    s.m_bSensorLocked = 0;
    s.m_bLoggedIn = 0;
    s.m_nLockedItems = 0;
    m_bLockSession = false;
    if (result != 0) {
        LockMessage(9971);
        return false;
    }
    return true;
}

// Only kConnectionLost counts: its failure is shown and true is returned; any other result is left
// to the caller.
bool CDialogControl::NoReplyEndedTheSession(int result) {
    if (result != ErrorCodes::kConnectionLost) return false;
    ShowDirectCallFailure(dlg_, result);
    return true;
}

// A lock call waits on the sensor up to the lock library's limit: a direct
// call, so the window answers meanwhile. The library (shared with the
// worker) lives until the call is done; it tells why its call got no reply.
int CDialogControl::LockCall(const std::function<int(LockLibrary&)>& call) {
    // Without a library no call is made.
    if (!lock_) return kLockNotStarted;
    return WaitForDirectCall(
        dlg_, [lock = lock_, &call] { return call(*lock); },
        [lock = lock_] { return lock->LastCallFailure(); });
}

bool CDialogControl::ActivateLock(const QString& password) {
    MainDialogState& s = dlg_.state();
    std::string encoded;
    // The password is encoded with EncodeConfigName and passed as C text.
    EncodeConfigName(encoded, password.toStdU16String());
    // The item count is read before the call, so the call uses the value it had at the start.
    const int items = s.m_nLockedItems;
    const int result =
        LockCall([&encoded, items](LockLibrary& lock) { return lock.Activate(encoded.c_str(), items); });
    // The session ended meanwhile, or ends now with a call that got no
    // reply: the reset finishes the lock session.
    if (result == kDirectCallSessionEnded || NoReplyEndedTheSession(result)) return false;
    // On failure, the message is shown over the front window, the sensor is marked unlocked, the
    // client restarts and the look is updated.
    if (result != 0) {
        LockMessage(9972, dlg_.frontWindow());
        s.m_bSensorLocked = 0;
        RestartLockClient();
        Apply();
        return false;
    }
    s.m_bSensorLocked = 1;
    Apply();
    return true;
}

bool CDialogControl::DeactivateLock() {
    MainDialogState& s = dlg_.state();
    const int result = LockCall([](LockLibrary& lock) { return lock.Deactivate(); });
    if (result == kDirectCallSessionEnded || NoReplyEndedTheSession(result)) return false;
    // On success, all lock state is cleared.
    if (result == 0) {
        s.m_bSensorLocked = 0;
        s.m_bLoggedIn = 0;
        s.m_nLockedItems = 0;
        Apply();
        return true;
    }
    // On failure, the sensor stays marked locked and the client restarts.
    LockMessage(9973, dlg_.frontWindow());
    s.m_bSensorLocked = 1;
    RestartLockClient();
    Apply();
    return false;
}

// 0 means unlocked. A positive status means locked with that item mask: status 3 gives locked and
// m_nLockedItems 3. A negative status changes nothing, but Apply still runs.
void CDialogControl::TakeLockStatus(int status) {
    MainDialogState& s = dlg_.state();
    if (status == 0) {
        s.m_bSensorLocked = 0;
        s.m_bLoggedIn = 0;
        s.m_nLockedItems = 0;
    } else if (status > 0) {
        s.m_bSensorLocked = 1;
        s.m_bLoggedIn = 0;
        s.m_nLockedItems = status;
    }
    Apply();
}

bool CDialogControl::IsSensorLocked() const {
    return dlg_.state().m_bSensorLocked;
}
bool CDialogControl::IsLoggedIn() const {
    return dlg_.state().m_bLoggedIn;
}
bool CDialogControl::IsServiceLocked() const {
    // Each lock check tests its own bit of m_nLockedItems.
    return dlg_.state().m_nLockedItems & kLockService;
}
bool CDialogControl::IsConfigLocked() const {
    return dlg_.state().m_nLockedItems & kLockConfiguration;
}
bool CDialogControl::IsMonitorLocked() const {
    return dlg_.state().m_nLockedItems & kLockMonitor;
}
void CDialogControl::SetSensorLocked(bool locked) {
    dlg_.state().m_bSensorLocked = locked;
    Apply();
}
void CDialogControl::SetLoggedIn(bool loggedIn) {
    dlg_.state().m_bLoggedIn = loggedIn;
    Apply();
}
void CDialogControl::SetLockedItems(int items) {
    dlg_.state().m_nLockedItems = items;
    Apply();
}

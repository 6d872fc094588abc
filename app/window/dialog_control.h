#pragma once
// CDialogControl: the main window's controller of everything that shows the
// state of the session: toolbar, wizard buttons, menu entries, status bar,
// page title, help topic, mode statics; the three operations that switch
// the whole window (ResetToDisconnected, EnterConfigurationView,
// EnterServiceView); and the session with the password-lock library.
// Which control is on when comes from app/core/dialog_state_rules.h: every
// operation changes the state or a request and applies the whole result.
// GUI thread only.
#include <QString>
#include <initializer_list>

class QWidget;
#include <functional>
#include <memory>

#include "core/dialog_state_rules.h"
#include "window/lock_library.h"

class CVarnisDatamatrixDlg;

class CDialogControl {
public:
    CDialogControl(CVarnisDatamatrixDlg& dlg, std::unique_ptr<LockLibrary> lock);
    virtual ~CDialogControl();

    // Writes the controls from the state and the requests.
    void Apply();
    const ControlRequests& requests() const { return m_requests; }
    DialogControls controls() const;

    // Toolbar and buttons.
    // true: the connect button and menu entry wait (the panel holds no complete address).
    void SetConnectButton(bool off);
    void UpdateConnectButtons() { Apply(); }
    void SetNewDeleteButtons(int slotState);
    void SetFileTransferButtons(int slotState);
    void DisableConfigButtons();
    void EnableZoomButtons(bool on);
    void RestoreZoomButtons() { Apply(); }
    void SetZoomTool(int tool);  // 0 none, 1 zoom in, 2 zoom out
    void EnableWizardButtons(bool on);
    void SetConnectionPanelShown(bool shown);

    // Status bar.
    void UpdateStatusForStep(int /*step*/) { Apply(); }
    // A connect is posted: status part 7 says so and the connect commands wait.
    void ShowConnectingStatus();
    // The connect's reply came (or the connect was not sent): the connect commands are free again.
    void ConnectEnded();
    // The loss of the connection is told: the status bar says "Not connected"
    // (no mode, no readings) until the reset.
    void ShowConnectionLost();
    void ShowLockIcon() { Apply(); }
    // The label of status part 2: " [text]" shortened with an ellipsis to the part's width.
    QString FormatConnectionLabel(const QString& text) const;

    // Page title and help.
    void SetPageTitle(int page);
    // The help topic of the current situation, handed to the help launcher; 0 none.
    int ShowContextHelp();
    void setHelpLauncher(std::function<void(int topic)> launcher) { m_helpLauncher = std::move(launcher); }

    // Configuration actions shared by the menu, the toolbar and the
    // configuration buttons panel.
    void NewConfiguration();
    void EditConfiguration();
    void UploadConfigFromDevice();
    void DownloadConfigToDevice();
    void ShowConfigurationInfo();
    void RefreshSensorPanel();

    // Switching the whole window.
    void ResetToDisconnected();
    void EnterConfigurationView();
    void EnterServiceView();
    // A configuration was opened or created: the editor on its first page.
    void EnterEditorLayout();
    // The mode statics' normal pictures, the status icons, the placeholder picture.
    void ResetModeStatics();

    // Lock session with libkeltrov. The connect starts it and asks the
    // sensor's lock status on the command worker (core/lock_session.h),
    // with this library; its reply hands the outcome over here: false, its
    // message shown, when the session did not start or the sensor did not
    // answer (the connect is then undone).
    std::shared_ptr<LockLibrary> lockLibrary() const { return lock_; }
    bool TakeLockSessionStart(const LockSessionStart& start);
    // The sensor's lock status: 0 unlocked, above 0 the locked items (others change nothing).
    void TakeLockStatus(int status);
    bool FinishLockSession();
    // The lock calls, each a direct call (window/direct_call.h); false
    // without a message when the session ended meanwhile.
    bool ActivateLock(const QString& password);
    bool DeactivateLock();
    bool lockSession() const { return m_bLockSession; }
    bool IsSensorLocked() const;
    bool IsLoggedIn() const;
    bool IsServiceLocked() const;
    bool IsConfigLocked() const;
    bool IsMonitorLocked() const;
    void SetSensorLocked(bool locked);
    void SetLoggedIn(bool loggedIn);
    void SetLockedItems(int items);

private:
    void LockMessage(int textId, QWidget* owner = nullptr);
    // A failed lock call while connected: a fresh client, the session kept.
    void RestartLockClient();
    int LockCall(const std::function<int(LockLibrary&)>& call);
    // A lock call the sensor never answered (11): its box tells the loss and
    // resets the window, which ends the lock session. True then.
    bool NoReplyEndedTheSession(int result);
    void ShowOnly(std::initializer_list<QWidget*> shown);

    class ShownPictures;

    CVarnisDatamatrixDlg& dlg_;
    std::shared_ptr<LockLibrary> lock_;  // the worker uses it at a connect
    std::unique_ptr<ShownPictures> m_shownPictures;
    ControlRequests m_requests;
    bool m_bLockSession = false;
    std::function<void(int)> m_helpLauncher;
    QByteArray m_lockHost;
    int m_lockPort = 8080;
};

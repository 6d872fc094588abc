#include "lock/password_lock.h"

#include <QDialog>

#include "core/error_codes.h"
#include "core/lock_rules.h"
#include "errors/error_host.h"
#include "keltrov/keltrov.h"
#include "lock/lock_sensor_dlg.h"
#include "lock/login_dlg.h"
#include "services/prompt.h"
#include "text/config_name_codec.h"
#include "window/direct_call.h"
#include "window/lock_library.h"
#include "window/main_window.h"

namespace {

constexpr int kMenuLockSensor = 32799;
constexpr int kMenuLogin = 32800;

}  // namespace

void SetLockTimeLimit(int commTimeoutMs) {
    SetCodeBlockingTimeLimit((commTimeoutMs + kLongestPollMs) / 1000.0);
}

// The check of a password waits on the sensor up to the lock library's
// limit (a held poll and the communication timeout): a direct call, so the
// window answers meanwhile and shows the wait cursor. A check the sensor
// never answered tells the loss (one box, the window reset) and ends the
// session, as any call that got no reply.
LockOps MakeKeltrovLockOps(CVarnisDatamatrixDlg& dlg) {
    LockOps ops;
    ops.validate = [&dlg](const std::string& password, int* result) {
        const int status = WaitForDirectCall(
            dlg, [&password, result] { return ValidateLockPassword(password.c_str(), result); },
            LastLockCallFailure);
        return status == ErrorCodes::kConnectionLost ? ShowDirectCallFailure(dlg, status) : status;
    };
    return ops;
}

CPasswordLock::CPasswordLock(ErrorHost& host, LockOps ops, QPixmap icon)
    : host_(host), ops_(std::move(ops)), icon_(std::move(icon)) {}

int CPasswordLock::RunLogin() {
    CLogin login(host_, ops_, icon_, host_.mainWindow());
    return host_.prompt().runDialog(login);
}

void CPasswordLock::OnLockSensor() {
    MainDialogState& s = host_.state();
    if (s.m_bSensorLocked) {
        const bool loggedIn = s.m_bLoggedIn;
        if (!loggedIn && RunLogin() != QDialog::Accepted) return;
        // The deactivation tells its own failure (a refusal's box, or no
        // reply's, which resets the window); the notice only follows the
        // sensor's yes.
        if (!ops_.deactivate || !ops_.deactivate()) return;
        if (ops_.setMenuText) ops_.setMenuText(kMenuLockSensor, host_.text(420));
        if (ops_.enablePasswordMenu) ops_.enablePasswordMenu();
        if (ops_.showLockIcon) ops_.showLockIcon();
        UpdateResetStatistics();
        if (loggedIn)
            host_.prompt().message(host_.messageOwner(), host_.text(9967), host_.messageTitle(),
                                   QMessageBox::Information);
        return;
    }
    if (ops_.enablePasswordMenu) ops_.enablePasswordMenu();
    CLockSensorDlg dialog(host_, ops_, icon_, host_.mainWindow());
    host_.prompt().runDialog(dialog);
    if (ops_.showLockIcon) ops_.showLockIcon();
    UpdateResetStatistics();
}

void CPasswordLock::OnLogin() {
    MainDialogState& s = host_.state();
    if (s.m_bLoggedIn) {
        s.m_bLoggedIn = 0;
        if (ops_.setMenuText) ops_.setMenuText(kMenuLogin, host_.text(425));
        if (ops_.enablePasswordMenu) ops_.enablePasswordMenu();
    } else {
        if (ops_.enablePasswordMenu) ops_.enablePasswordMenu();
        RunLogin();
    }
    if (s.m_bMonitorView && ops_.enableMenu) ops_.enableMenu(kMenuLockSensor, false);
    UpdateResetStatistics();
}

bool CPasswordLock::LoginAtConnect() {
    const MainDialogState& s = host_.state();
    if (!s.m_bSensorLocked || !(s.m_nLockedItems & kLockItemConfiguration) || s.m_bLoggedIn) return true;
    return RunLogin() == QDialog::Accepted;
}

void CPasswordLock::UpdateResetStatistics() {
    const MainDialogState& s = host_.state();
    if (ops_.enableResetStatistics)
        ops_.enableResetStatistics(
            ResetStatisticsAllowed(s.m_bSensorLocked, s.m_nLockedItems, s.m_bLoggedIn));
}

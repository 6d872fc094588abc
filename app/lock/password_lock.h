#pragma once
// The password-lock feature of the main window: menu 32799 (lock or
// unlock), menu 32800 (log in or out), the login asked at a connect and the
// monitor's reset-statistics rule. The lock calls run through LockOps.
#include <QPixmap>
#include <functional>

#include "lock/lock_ops.h"

class CVarnisDatamatrixDlg;
class ErrorHost;

class CPasswordLock {
public:
    CPasswordLock(ErrorHost& host, LockOps ops, QPixmap icon = {});

    LockOps& ops() { return ops_; }

    // Menu 32799.
    void OnLockSensor();
    // Menu 32800.
    void OnLogin();
    // A connect to a sensor in a monitor state: the login when the sensor
    // protects its configuration and the user has not logged in. False when
    // the user cancelled it.
    bool LoginAtConnect();
    // Applies the reset-statistics rule to the monitor's button.
    void UpdateResetStatistics();

    // Runs the login dialog; its result.
    int RunLogin();

private:
    ErrorHost& host_;
    LockOps ops_;
    QPixmap icon_;
};

// LockOps with libkeltrov's password check, a direct call
// (window/direct_call.h: the window answers while the sensor takes its
// time; kDirectCallSessionEnded when the session ended meanwhile). Activate
// and deactivate are the lock session's (CDialogControl), set by the caller.
LockOps MakeKeltrovLockOps(CVarnisDatamatrixDlg& dlg);
// The longest the monitor's poll may keep the sensor (libdravik's poll
// limit). The sensor takes one call at a time, across its connections, so a
// lock call may wait that long before the sensor runs it.
inline constexpr int kLongestPollMs = 20000;
// Sets the time limit of every lock call: the connection's communication
// timeout (commTimeoutMs) for the sensor to answer, after the longest poll
// it may be running when the call comes. A lock call is never sent twice,
// so it must not give up on a sensor that is only busy.
void SetLockTimeLimit(int commTimeoutMs);

/*
 * Starts the lock client, using Restart when Start reports kAlreadyStarted, then reads the status;
 * a started session that gave no usable status is finished again.
 */
#include "core/lock_session.h"

namespace {
constexpr int kAlreadyStarted = -51;
}

LockSessionStart StartLockSession(LockLibrary* lock, const std::string& host, int port) {
    LockSessionStart start;
    if (!lock) return start;
    start.startResult = lock->Start(host.c_str(), port);
    if (start.startResult == kAlreadyStarted) start.startResult = lock->Restart(host.c_str(), port);
    if (start.startResult != 0) return start;
    start.statusResult = lock->Status(&start.status);
    if (!start.answered()) lock->Finish();
    return start;
}

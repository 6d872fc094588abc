#include "window/direct_call.h"

#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/error_codes.h"
#include "core/main_dialog_state.h"
#include "dravik/comm_status.h"
#include "window/guarded_wait.h"
#include "window/main_window.h"

namespace {

// Once the session or the program ends: the reset gave the connections up,
// so the call is about to return; after this long it is given up here.
constexpr std::chrono::milliseconds kGrace{1000};

// Asked on a direct call's thread once its call returned (null: no cause known).
std::atomic<int (*)()> causeSource{nullptr};

// Why the last direct call got no reply, as its thread learnt it; read by
// ShowDirectCallFailure right after, both on the GUI thread.
thread_local int lastNoReplyCause = COMM_CALL_REPLIED;

}  // namespace

void SetNoReplyCauseSource(int (*source)()) {
    causeSource.store(source);
}

int WaitForDirectCall(CVarnisDatamatrixDlg& dlg, std::function<int()> call, std::function<int()> causeOf) {
    BusyHold busy(dlg.state().m_bBusy);
    QEventLoop loop;
    std::packaged_task<int()> task(std::move(call));
    std::future<int> result = task.get_future();
    int cause = COMM_CALL_REPLIED;
    std::thread thread([&task, &loop, &cause, &causeOf] {
        task();
        if (causeOf)
            cause = causeOf();
        else if (int (*source)() = causeSource.load())
            cause = source();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const auto finished = [&result] {
        return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    const WaitEnd end = GuardedWait(dlg, loop, finished);
    if (end != WaitEnd::Done && result.wait_for(kGrace) != std::future_status::ready) dlg.GiveUpConnection();
    // Given up, the call (the connection's or the lock library's) returns at once.
    thread.join();
    lastNoReplyCause = cause;
    return end == WaitEnd::Done ? result.get() : kDirectCallSessionEnded;
}

int RunDirectCall(CVarnisDatamatrixDlg& dlg, std::function<int()> call) {
    const MainDialogState& s = dlg.state();
    if (s.m_nOutstandingCommands > 0 || s.m_bBusy) return kDirectCallRefused;
    return WaitForDirectCall(dlg, std::move(call));
}

int WaitForOutstandingCommands(CVarnisDatamatrixDlg& dlg, int timeoutMs) {
    MainDialogState& s = dlg.state();
    if (s.m_nOutstandingCommands <= 0) return 0;
    BusyHold busy(s.m_bBusy);
    QEventLoop loop;
    switch (GuardedWait(
        dlg, loop, [&s] { return s.m_nOutstandingCommands <= 0; }, timeoutMs)) {
        case WaitEnd::Done:
            return 0;
        case WaitEnd::TimedOut:
            return kCommandsStillOutstanding;
        case WaitEnd::SessionEnded:
        case WaitEnd::Leaving:
            break;
    }
    return kDirectCallSessionEnded;
}

int ShowDirectCallFailure(CVarnisDatamatrixDlg& dlg, int status) {
    if (status == 0 || status == kDirectCallRefused || status == kDirectCallSessionEnded) return status;
    const int resets = dlg.resets();
    dlg.errors().ShowError(status, lastNoReplyCause);
    // No reply ends the session: this box resets the window, or the loss's
    // box already open does when it closes.
    const bool lost = ErrorCodes::Normalise(status) == ErrorCodes::kConnectionLost;
    return lost || dlg.resets() != resets || !dlg.state().m_bConnected ? kDirectCallSessionEnded : status;
}

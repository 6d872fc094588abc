#include "command_queue.h"

#include <cstdlib>

#include "core/error_codes.h"
#include "window/direct_call.h"
#include "window/main_window.h"

namespace {
constexpr int kCommandQueueLimitMs = 60000;
}  // namespace

int CommandQueueLimitMs() {
    const char* text = std::getenv("VT_COMMAND_QUEUE_LIMIT_MS");
    const int ms = text ? std::atoi(text) : 0;
    return ms > 0 ? ms : kCommandQueueLimitMs;
}

int WaitForCommandQueue(CVarnisDatamatrixDlg& dlg) {
    const int waited = WaitForOutstandingCommands(dlg, CommandQueueLimitMs());
    if (waited != kCommandsStillOutstanding) return waited;
    dlg.errors().ShowError(ErrorCodes::kConfigurationNotEncoded);
    return ErrorCodes::kConfigurationNotEncoded;
}

/*
 * Turns the result of waiting for outstanding commands into this module's answer: any result other
 * than still-outstanding passes through unchanged, and a timeout is shown to the operator and
 * returned as kConfigurationNotEncoded.
 */
#include "command_queue.h"

#include "core/error_codes.h"
#include "window/direct_call.h"
#include "window/main_window.h"

int WaitForCommandQueue(CVarnisDatamatrixDlg& dlg) {
    const int waited = WaitForOutstandingCommands(dlg);
    if (waited != kCommandsStillOutstanding) return waited;
    dlg.errors().ShowError(ErrorCodes::kConfigurationNotEncoded);
    return ErrorCodes::kConfigurationNotEncoded;
}

/*
 * Shows sensor-search failures to the user as message boxes whose text comes from the host's
 * string table by status.
 */
#include "connection/search_failure.h"

#include "core/search_failure_text.h"
#include "errors/error_host.h"
#include "services/prompt.h"
#include "sonvira/sonvira_status.h"

namespace {
constexpr int kNotFoundByMac = 6081;
}

void ShowSearchFailure(ErrorHost& host, QWidget* owner, int status) {
    // The callback lets the shared text builder fetch each message id from the host's table.
    const std::string text =
        SearchFailureText(status, [&host](int id) { return host.text(id).toStdString(); });
    host.prompt().message(owner, QString::fromStdString(text), host.messageTitle(), QMessageBox::Warning);
}

void ShowMacLookupFailure(ErrorHost& host, QWidget* owner, int status) {
    // Not-found gets its own informational message; every other status falls back to the general
    // warning.
    if (status == SONVIRA_NOT_FOUND) {
        host.prompt().message(owner, host.text(kNotFoundByMac), host.messageTitle(),
                              QMessageBox::Information);
        return;
    }
    ShowSearchFailure(host, owner, status);
}

#include "core/search_failure_text.h"

#include <system_error>

#include "core/error_codes.h"
#include "sonvira/sonvira_status.h"

std::string SearchFailureText(int status, const std::function<std::string(int)>& text) {
    using namespace ErrorCodes;
    std::string reason;
    if (status >= SONVIRA_SYSTEM_ERROR_BASE) {
        reason = text(kSearchCouldNotRunText);
        const std::string system = std::generic_category().message(status - SONVIRA_SYSTEM_ERROR_BASE);
        if (const auto at = reason.find("%1"); at != std::string::npos) reason.replace(at, 2, system);
    } else {
        reason = text(TextId(status));
    }
    if (reason.empty()) reason = text(kNoOwnText);
    // Nothing happened to the sensor or the connection: a warning, never the
    // note that the sensor will be disconnected.
    return text(HeadingId(Severity::Warning, Origin::Library)) + " [" + std::to_string(status) + "] - " +
           reason;
}

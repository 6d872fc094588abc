/*
 * Checks the lock dialog's input in order and decides whether the monitor may reset statistics.
 */
#include "core/lock_rules.h"

#include "core/control_chars.h"

LockInputFault CheckLockInput(std::u16string_view password, std::u16string_view confirmation, int items) {
    // The match is checked first, so a short pair that doesn't match reports 9962, not 9963.
    if (password.empty() || confirmation.empty() || password != confirmation)
        return {9962, LockInputFrame::Confirmation};
    // Lengths count UTF-16 code units, and 5 to 15 pass.
    if (password.size() < static_cast<size_t>(kLockPasswordMin)) return {9963, LockInputFrame::Password};
    if (password.size() > static_cast<size_t>(kLockPasswordMax)) return {9964, LockInputFrame::Password};
    if (HasControlChars(password)) return {9965, LockInputFrame::Password};
    if ((items & (kLockItemService | kLockItemConfiguration | kLockItemMonitor)) == 0)
        return {9966, LockInputFrame::Items};
    return {};
}

bool ResetStatisticsAllowed(bool sensorLocked, int lockedItems, bool loggedIn) {
    // Only a lock holding the monitor item without a login blocks the reset. Service or
    // configuration alone still allows it.
    return !(sensorLocked && (lockedItems & kLockItemMonitor) && !loggedIn);
}

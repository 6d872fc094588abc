// The lock dialog's input checks in their order, the reset-statistics rule
// and the texts of a failed software update.
#include <gtest/gtest.h>

#include "core/lock_rules.h"
#include "core/update_result_text.h"

namespace {

// One row of the check table: the password and confirmation typed, the items count passed along,
// and the text id and frame the check should report, where id 0 with frame None means the input
// passes.
struct InputCase {
    const char16_t* password;
    const char16_t* confirmation;
    int items;
    int textId;
    LockInputFrame frame;
};

TEST(LockInput, ChecksRunInOrderAndStopAtTheFirstFailure) {
    using F = LockInputFrame;
    // The rows show the order of the checks: a differing confirmation (9962) first, then a length
    // under 5 or over 15 (9963, 9964), then a control character such as a tab or U+0085 (9965),
    // and only then the items, where 0 or 8 fail (9966). A later check never shows while an
    // earlier one fails. Letters outside ASCII pass.
    const InputCase cases[] = {
        {u"", u"", 6, 9962, F::Confirmation},            // equal but empty
        {u"abcde", u"abcdE", 6, 9962, F::Confirmation},  // case matters
        {u"abcde", u"", 0, 9962, F::Confirmation},       // first check wins over the items
        {u"abcd", u"abcd", 6, 9963, F::Password},
        {u"abcde", u"abcde", 6, 0, F::None},
        {u"abcdefghijklmno", u"abcdefghijklmno", 1, 0, F::None},
        {u"abcdefghijklmnop", u"abcdefghijklmnop", 1, 9964, F::Password},
        {u"ab\tcde", u"ab\tcde", 6, 9965, F::Password},
        {u"ab\u0085cde", u"ab\u0085cde", 6, 9965, F::Password},
        {u"Pässwörd€", u"Pässwörd€", 4, 0, F::None},
        {u"abcde", u"abcde", 0, 9966, F::Items},
        {u"abcd\t", u"abcd\t", 0, 9965, F::Password},  // the control character before the items
        {u"abcde", u"abcde", 8, 9966, F::Items},       // no known item
    };
    for (const InputCase& c : cases) {
        const LockInputFault fault = CheckLockInput(c.password, c.confirmation, c.items);
        // The password length and item count are printed because they identify the row that
        // failed.
        EXPECT_EQ(fault.textId, c.textId) << std::u16string(c.password).size() << " items " << c.items;
        EXPECT_EQ(fault.frame, c.frame) << fault.textId;
    }
}

// In the table, reset is refused only when the monitor is locked, nobody is logged in and the
// items are 4 or 6. Locked with items 2 stays allowed, and unlocked is allowed even with items 4.
TEST(ResetStatistics, OffOnlyWhileTheMonitorIsLockedAndNobodyLoggedIn) {
    struct Case {
        bool locked;
        int items;
        bool loggedIn;
        bool allowed;
    } const cases[] = {
        {false, 0, false, true}, {true, 2, false, true}, {true, 4, false, false}, {true, 6, false, false},
        {true, 4, true, true},   {true, 7, true, true},  {false, 4, false, true},  // a mask left without a
                                                                                   // lock protects nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResetStatisticsAllowed(c.locked, c.items, c.loggedIn), c.allowed)
            << c.locked << " " << c.items << " " << c.loggedIn;
}

// The text is "[status] heading detail". Statuses 4, 5, 15 and 16 bring a fixed detail of their
// own, with 16 giving "No error description". Statuses -1, -4 and 0 fall back to the caller's own
// detail.
TEST(UpdateFailure, TextByStatus) {
    const std::u16string heading = u"Update failed:";
    const std::u16string own = u"The sensor could not take it.";
    struct Case {
        int status;
        std::u16string text;
    } const cases[] = {
        {-1, u"[-1] Update failed: The sensor could not take it."},
        {-4, u"[-4] Update failed: The sensor could not take it."},
        {0, u"[0] Update failed: The sensor could not take it."},
        {4, u"[4] Update failed: Sensor is not in waiting state"},
        {5, u"[5] Update failed: Not enough memory available to save images in RAM"},
        {15, u"[15] Update failed: Update file is not valid for this sensor type"},
        {16, u"[16] Update failed: No error description"},
    };
    // A fourth argument replaces the fixed detail, as here for status 5.
    for (const Case& c : cases) EXPECT_EQ(UpdateFailureText(c.status, heading, own), c.text) << c.status;
    // A transfer that got no answer: code 5 says nothing of the sensor's memory.
    EXPECT_EQ(UpdateFailureText(5, heading, own, u"The connection was lost."),
              u"[5] Update failed: The connection was lost.");
}

}  // namespace

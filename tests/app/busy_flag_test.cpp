// m_bBusy's hold: while the window waits for a call to the sensor the flag
// stays set whatever is assigned, and the last assignment takes over when
// the hold ends. The wait cursor (the watcher) sees only real changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/busy_flag.h"

namespace {

enum class Op { Hold, Release, Keep, Unkeep, Set, Clear };

struct Case {
    const char* name;
    std::uint8_t start;
    std::vector<Op> steps;
    std::string reads;    // the flag after each step: '1' set, '0' clear
    std::string watched;  // what the watcher was told, in order: '+' rise, '-' fall
    bool heldAtEnd = false;
};

const Case kCases[] = {
    {"HoldOnAClearFlagSetsItUntilTheRelease", 0, {Op::Hold, Op::Release}, "10", "+-"},
    {"HoldOnASetFlagKeepsItAfterwards", 1, {Op::Hold, Op::Release}, "11", ""},
    // A reply that ended its command during the wait: clear once the wait is over.
    {"AClearDuringTheHoldTakesOverAtTheRelease", 1, {Op::Hold, Op::Clear, Op::Release}, "110", "-"},
    // The reset cleared it and a later handler set it again: the last one counts.
    {"TheLastAssignmentCounts", 0, {Op::Hold, Op::Clear, Op::Set, Op::Release}, "1111", "+"},
    {"NestedHoldsEndWithTheOuterOne",
     1,
     {Op::Hold, Op::Hold, Op::Clear, Op::Release, Op::Release},
     "11110",
     "-"},
    {"AReleaseWithoutAHoldChangesNothing", 1, {Op::Release, Op::Clear}, "10", "-"},
    {"HeldWhileAHoldIsOpen", 0, {Op::Hold, Op::Hold, Op::Release}, "111", "+", true},
    // A wait of the window's own that calls no sensor (the network scan): the
    // reply that ended the last command clears the flag once the wait is
    // over, and the wait is no call in flight.
    {"AKeepLetsTheLastAssignmentTakeOver", 1, {Op::Keep, Op::Clear, Op::Unkeep}, "110", "-"},
    {"AKeepOnACommandOutLeavesItSet", 1, {Op::Keep, Op::Unkeep}, "11", ""},
    {"AKeepIsNoHold", 0, {Op::Keep}, "1", "+", false},
    {"AKeepAndAHoldEndWithTheLaterOne",
     0,
     {Op::Keep, Op::Hold, Op::Unkeep, Op::Clear, Op::Release},
     "11110",
     "+-"},
};

class BusyFlagHold : public ::testing::TestWithParam<Case> {};

TEST_P(BusyFlagHold, ReadsAndTellsTheWatcher) {
    const Case& c = GetParam();
    BusyFlag busy;
    busy = c.start;
    std::string watched;
    busy.setWatcher([&watched](bool on) { watched += on ? '+' : '-'; });
    std::string reads;
    for (Op op : c.steps) {
        switch (op) {
            case Op::Hold:
                busy.Hold();
                break;
            case Op::Release:
                busy.Release();
                break;
            case Op::Keep:
                busy.Keep();
                break;
            case Op::Unkeep:
                busy.Unkeep();
                break;
            case Op::Set:
                busy = 1;
                break;
            case Op::Clear:
                busy = 0;
                break;
        }
        reads += busy ? '1' : '0';
    }
    EXPECT_EQ(reads, c.reads);
    EXPECT_EQ(watched, c.watched);
    EXPECT_EQ(busy.held(), c.heldAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, BusyFlagHold, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A copy (a state copied for a comparison) takes the value, never the hold.
TEST(BusyFlagCopy, TakesTheValueNotTheHold) {
    BusyFlag busy;
    busy.Hold();
    BusyFlag copy(busy);
    EXPECT_TRUE(copy);
    EXPECT_FALSE(copy.held());
    copy = 0;
    EXPECT_FALSE(copy);
    EXPECT_TRUE(busy);
}

}  // namespace

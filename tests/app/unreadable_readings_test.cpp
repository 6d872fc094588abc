// Which readings of a running monitor count as unreadable, and the count
// of them in a row after which the loss is told.
#include <gtest/gtest.h>

#include "core/unreadable_readings.h"
#include "dravik/comm_status.h"

namespace {

struct StatusCase {
    const char* name;
    int status;  // the row's own: the lock (and picture)
    int configStatus, failure, statistics;
    bool statisticsRead;
    int unreadable;
};

// Only 11 and -39 say the reply could not be read, wherever in the reading
// they came; the sensor's own refusals and a monitor without configuration
// (-103) are no such reply, and statistics count only once asked for.
const StatusCase kCases[] = {
    {"readWhole", 0, 0, 0, 0, true, 0},
    {"lockCut", COMM_STATUS_NOT_INT, 0, 0, 0, false, COMM_STATUS_NOT_INT},
    {"lockRefused", -7003, 0, 0, 0, false, 0},
    {"configurationCut", 0, COMM_NO_REPLY, 0, 0, false, COMM_NO_REPLY},
    {"noConfiguration", 0, -103, 0, 0, false, 0},
    {"generalResultCut", 0, 0, COMM_NO_REPLY, 0, false, COMM_NO_REPLY},
    {"codeResultCut", 0, 0, COMM_STATUS_NOT_INT, 0, false, COMM_STATUS_NOT_INT},
    {"resultRefused", 0, 0, -7004, 0, false, 0},
    {"statisticsCut", 0, 0, 0, COMM_NO_REPLY, true, COMM_NO_REPLY},
    {"statisticsNotAsked", 0, 0, 0, COMM_NO_REPLY, false, 0},
    {"lostConnection", COMM_NOT_CONNECTED, 0, 0, 0, false, 0},
};

TEST(UnreadableReadings, OnlyRepliesThatCouldNotBeReadCount) {
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ReadingFetch fetched;
        fetched.configStatus = c.configStatus;
        fetched.failure = c.failure;
        fetched.statisticsRead = c.statisticsRead;
        fetched.statisticsStatus = c.statistics;
        EXPECT_EQ(UnreadableStatusOf(c.status, fetched), c.unreadable);
    }
}

TEST(UnreadableReadings, TheLimitIsReachedOnlyInARow) {
    UnreadableReadings count;
    for (int k = 1; k < kUnreadableReadingsLimit; ++k) EXPECT_FALSE(count.Dropped()) << k;
    count.Reset();  // a reading read whole between them
    for (int k = 1; k < kUnreadableReadingsLimit; ++k) EXPECT_FALSE(count.Dropped()) << k;
    EXPECT_TRUE(count.Dropped());
}

}  // namespace

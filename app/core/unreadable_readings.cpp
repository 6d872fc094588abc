/*
 * Checks a reading's statuses in order: the lock's, then the configuration's, the codes', and the
 * statistics' only when these were read; the first unreadable one wins.
 */
#include "core/unreadable_readings.h"

#include "dravik/comm_status.h"

bool IsUnreadableReply(int status) {
    return status == COMM_NO_REPLY || status == COMM_STATUS_NOT_INT;
}

int UnreadableStatusOf(int status, const ReadingFetch& fetched) {
    for (int step : {status, fetched.configStatus, fetched.failure,
                     fetched.statisticsRead ? fetched.statisticsStatus : 0})
        if (IsUnreadableReply(step)) return step;
    return 0;
}

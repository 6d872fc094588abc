#pragma once
// Readings of a running monitor or test whose sensor replies could not be
// read, as the library treats such poll replies: each reading is dropped
// (a line in the log, polling goes on); several in a row count as a lost
// connection.
#include "core/reading_records.h"

// Dropped readings in a row after which the connection counts as lost (as
// for polls in the library).
inline constexpr int kUnreadableReadingsLimit = 5;
// The log line of a dropped reading.
inline constexpr int kReadingDroppedText = 6086;
// The log line of a poll answer the library could not use (SN_POLL_UNUSABLE).
inline constexpr int kPollUnusableText = 6087;

// A status that says the sensor's reply could not be read: none came whole
// within the call's limit (11), or what came is no answer of the call's
// shape (-39, the library's code for a reply without an int status, a
// missing one included).
bool IsUnreadableReply(int status);

// The first unreadable status of a reading: the lock's (`status`, the row's
// own), then its records', then its statistics'; 0 when none is unreadable.
int UnreadableStatusOf(int status, const ReadingFetch& fetched);

class UnreadableReadings {
public:
    // One more reading dropped; true when that makes kUnreadableReadingsLimit in a row.
    bool Dropped() { return ++inARow_ >= kUnreadableReadingsLimit; }
    // A reading read whole, a new session or the loss told: the count starts again.
    void Reset() { inARow_ = 0; }
    int inARow() const { return inARow_; }

private:
    int inARow_ = 0;
};

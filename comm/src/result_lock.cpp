/*
 * Keeps the sensor's result lock and the resultLocked flag in the library state in step, and ties
 * letting go of a result to resuming the polling thread. unlockResult and noResultAsDone treat the
 * no-locked-result status as done: they resume polling and report COMM_OK.
 */
#include "result_lock.h"

#include "command_frame.h"
#include "result_polling.h"

namespace dravik {

int lockResult(XmlRpcClientTimeout& connection, int first, int second, int* count) {
    XmlRpc::XmlRpcValue reply;
    const int status = sendOn(connection, "xmlLockResult", commandParams({first, second}), kLockLimitSeconds,
                              StatusPattern::B, reply);
    // The flag is set only once the lock call returned COMM_OK; a lock whose count element is not
    // an int is released again, which clears the flag.
    if (status != COMM_OK) return status;
    setResultLocked(true);
    const std::optional<int> codes = intElement(reply, 1);
    if (!codes) {
        // The sensor holds a result we cannot use: let it go again.
        releaseResult(connection);
        return COMM_STATUS_NOT_INT;
    }
    if (count != nullptr) *count = *codes;
    return COMM_OK;
}

int releaseResult(XmlRpcClientTimeout& connection) {
    XmlRpc::XmlRpcValue reply;
    const int status = sendOn(connection, "xmlUnlockResult", XmlRpc::XmlRpcValue(), kUnlockLimitSeconds,
                              StatusPattern::C, reply);
    // The flag is cleared even when the unlock call fails, so it never outlasts a release attempt.
    setResultLocked(false);
    return status;
}

int unlockResult(XmlRpcClientTimeout& connection) {
    const int status = releaseResult(connection);
    // Only the no-locked-result status resumes polling here; any other status, COMM_OK included,
    // is returned with polling left as it was.
    if (isNoLockedResult(status)) {
        resumePollingThread();
        return COMM_OK;
    }
    return status;
}

int resumePollingThread() {
    return ResumePolling(libraryState());
}

int noResultAsDone(int status) {
    // The resume's own status is ignored, so COMM_OK is reported even when no polling thread runs.
    if (!isNoLockedResult(status)) return status;
    setResultLocked(false);
    resumePollingThread();
    return COMM_OK;
}

bool resultLocked() {
    LibraryState& state = libraryState();
    std::lock_guard lock(state.mutex);
    return state.resultLocked;
}

void setResultLocked(bool locked) {
    LibraryState& state = libraryState();
    std::lock_guard lock(state.mutex);
    state.resultLocked = locked;
}

}  // namespace dravik

// Exports of result polling and the result lock: resume, unlock, and the
// getters that lock a result and fetch its decoded image.
#include "command_frame.h"
#include "dravik/results.h"
#include "dravik/sensor_commands.h"
#include "result_lock.h"
#include "result_polling.h"
#include "sensor_bitmap_alloc.h"
#include "sensor_images.h"

namespace dravik {

namespace {

int testTriggerResults(SensorBitmap** out) {
    LibraryState& state = libraryState();
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    if (out == nullptr) return COMM_INVALID_ARGUMENT;
    // Locks with -1 and 0 and wants no count. A failed lock leaves nothing held, since lockResult
    // releases the lock itself when the count is bad.
    if (const int locked = lockResult(*connection, -1, 0, nullptr); locked != COMM_OK) return locked;
    SensorBitmap* image = nullptr;
    // When the image cannot be fetched, the lock is given up and the fetch's status, not the
    // release's, is returned; polling is not resumed on this path.
    if (const int fetched = FetchDecodedImage(state, *connection, &image); fetched != COMM_OK) {
        const XmlRpcClientTimeout::KeepThreadFailure keep;
        releaseResult(*connection);
        return fetched;
    }
    // Resumed once below, whatever the unlock says about a pending result.
    const int released = releaseResult(*connection);
    // A no-locked-result answer still counts as released; any other release failure frees the
    // image and returns that status.
    if (released != COMM_OK && !isNoLockedResult(released)) {
        freeSensorBitmap(image);
        return released;
    }
    *out = image;
    resumePollingThread();
    return COMM_OK;
}

int numberOfResults(int first, int second, int withImage, int* count, SensorBitmap** out,
                    ParameterList* list) {
    LibraryState& state = libraryState();
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    // An image output is required only when withImage is non-zero; `list` may be null and is only
    // ever cleared here, never filled.
    if (count == nullptr || (withImage != 0 && out == nullptr)) return COMM_INVALID_ARGUMENT;
    int codes = 0;
    const int locked = lockResult(*connection, first, second, &codes);
    if (list != nullptr) list->clear();
    if (locked != COMM_OK) return noResultAsDone(locked);
    *count = codes;
    // Without an image the result stays locked; nothing here releases it or resumes polling.
    if (withImage == 0) return COMM_OK;
    SensorBitmap* image = nullptr;
    if (const int fetched = FetchDecodedImage(state, *connection, &image); fetched != COMM_OK) {
        const XmlRpcClientTimeout::KeepThreadFailure keep;
        releaseResult(*connection);
        return noResultAsDone(fetched);
    }
    *out = image;
    return COMM_OK;
}

int readCode(int* count) {
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    if (count == nullptr) return COMM_INVALID_ARGUMENT;
    // Once DecodeImage succeeds, the result is locked with -1 and 0 and its count written; the
    // lock is left held.
    if (const int decoded = DecodeImage(); decoded != COMM_OK) return decoded;
    return lockResult(*connection, -1, 0, count);
}

}  // namespace

}  // namespace dravik

using dravik::guarded;

int ResumePollingThread() {
    return guarded([] { return dravik::ResumePolling(dravik::libraryState()); });
}

int SetUnlockResult() {
    return guarded([] {
        const auto connection = dravik::leaseConnection();
        // The cast gives both returns the type int, so the lambda has a single return type.
        if (!connection) return int(COMM_NOT_CONNECTED);
        return dravik::unlockResult(*connection);
    });
}

int GetTestTriggerResults(SensorBitmap** out) {
    return guarded([&] { return dravik::testTriggerResults(out); });
}

int GetNumberOfResults(int first, int second, int withImage, int* count, SensorBitmap** out,
                       ParameterList* list) {
    return guarded([&] { return dravik::numberOfResults(first, second, withImage, count, out, list); });
}

int GetReadCode(int* count) {
    return guarded([&] { return dravik::readCode(count); });
}

// The live image exports: start, stop, the newest frame, and freeing bitmaps.
#include <new>

#include "command_frame.h"
#include "dravik/dravik.h"
#include "library_state.h"
#include "live_image_pause.h"
#include "sensor_bitmap_alloc.h"
#include "sensor_reply.h"

namespace dravik {

namespace {

using XmlRpc::XmlRpcValue;

// liveImageMutex is held for the whole start, so a stop, a pause or the end of a session cannot
// run in between.
int startLiveImage(LibraryState& state, const char* host, int port) {
    std::lock_guard live(state.liveImageMutex);
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    VtWindow window = nullptr;
    std::shared_ptr<CLiveImage> receiver;
    {
        std::lock_guard lock(state.mutex);
        // A second start is refused before the sensor is asked.
        if (state.liveImageRunning) return COMM_LIVE_IMAGE_ALREADY_RUNNING;
        window = state.window;
        // A receiver kept from an earlier stop is reused as it is, with its old host and port. A
        // new one is built from this call's host and port only when none is kept.
        receiver = state.liveImage;
    }

    XmlRpcValue reply = presetReply();
    connection->execute("xmlStartLiveImage", XmlRpcValue(), reply, kCommandBound);
    // A fault is the sensor's answer: a refusal, as a status that is no int.
    if (answeredWithoutArray(reply)) return COMM_LIVE_IMAGE_REFUSED;
    if (!hasFirstElement(reply)) return COMM_NO_REPLY;
    const XmlRpcValue& status = reply.asArray()[0];
    if (status.getType() != XmlRpcValue::TypeInt || status.asInt() != 0) return COMM_LIVE_IMAGE_REFUSED;

    if (!receiver) {
        try {
            receiver = std::make_shared<CLiveImage>(window, host, port);
        } catch (const std::bad_alloc&) {
            return COMM_FAILED;
        }
    }
    // A receiver that cannot run is not reported as running.
    if (receiver->error() != 0 || receiver->Start() != 0) {
        // The kept receiver is dropped, so the next start builds a fresh one.
        std::lock_guard lock(state.mutex);
        state.liveImage.reset();
        return COMM_LIVE_IMAGE_SOCKET_FAILED;
    }
    std::lock_guard lock(state.mutex);
    state.liveImage = receiver;
    state.liveImageRunning = true;
    return COMM_OK;
}

// The order is: join the receive thread, clear the flag, then tell the sensor. The sensor's status
// becomes the result, even though the local side has already stopped.
int stopLiveImage(LibraryState& state) {
    std::lock_guard live(state.liveImageMutex);
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    std::shared_ptr<CLiveImage> receiver;
    {
        std::lock_guard lock(state.mutex);
        if (!state.liveImageRunning) return COMM_LIVE_IMAGE_NOT_RUNNING;
        receiver = state.liveImage;
    }
    // The receiver stays in state.liveImage, kept for the next start.
    if (receiver) receiver->Stop();
    {
        std::lock_guard lock(state.mutex);
        state.liveImageRunning = false;
    }
    XmlRpcValue reply = presetReply();
    connection->execute("xmlStopLiveImage", XmlRpcValue(), reply, kCommandBound);
    return readStatus(reply, StatusPattern::A);
}

}  // namespace

// The pause holds liveImageMutex for its whole life. It stops a running receiver without telling
// the sensor, and remembers it only if it was actually running.
LiveImagePause::LiveImagePause(LibraryState& state) : lock_(state.liveImageMutex) {
    std::shared_ptr<CLiveImage> receiver;
    {
        std::lock_guard lock(state.mutex);
        if (state.liveImageRunning) receiver = state.liveImage;
    }
    if (receiver && receiver->running()) {
        receiver->Stop();
        paused_ = std::move(receiver);
    }
}

LiveImagePause::~LiveImagePause() {
    // The receiver stopped in the constructor is restarted; the result of Start is not checked.
    if (paused_) paused_->Start();
}

}  // namespace dravik

int StartLiveImageTransmission(const char* host, int port) {
    try {
        return dravik::startLiveImage(dravik::libraryState(), host, port);
    } catch (...) {
        return COMM_FAILED;
    }
}

int StopLiveImageTransmission() {
    try {
        return dravik::stopLiveImage(dravik::libraryState());
    } catch (...) {
        return COMM_FAILED;
    }
}

int GetLastLiveImageTaken(SensorBitmap** out) {
    // A null out pointer is rejected before any lock is taken.
    if (out == nullptr) return COMM_INVALID_ARGUMENT;
    try {
        std::shared_ptr<dravik::CLiveImage> receiver;
        {
            dravik::LibraryState& state = dravik::libraryState();
            std::lock_guard lock(state.mutex);
            // The receiver is leased under the lock, so an end of session on another thread cannot
            // free it mid-read. A stopped receiver is still kept here, and its GetLastImage gives
            // COMM_NO_LIVE_FRAME.
            receiver = state.liveImage;
        }
        if (!receiver) return COMM_LIVE_IMAGE_NOT_RUNNING;
        return receiver->GetLastImage(out) == 0 ? COMM_OK : COMM_NO_LIVE_FRAME;
    } catch (...) {
        // Any exception, including one thrown while decoding, is reported as no frame rather than
        // COMM_FAILED.
        return COMM_NO_LIVE_FRAME;
    }
}

void DeleteSensorBitmap(SensorBitmap* bitmap) {
    dravik::freeSensorBitmap(bitmap);
}

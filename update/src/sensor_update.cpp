#include "sensor_update.h"

#include <chrono>
#include <thread>

namespace brimsol {

namespace {

using XmlRpc::XmlRpcValue;

constexpr double kNoTimeLimit = -1.0;
// Gives a sensor that dropped the call time to get ready for "xmlAfterSWU".
constexpr std::chrono::milliseconds kPauseBeforeAfterCall{1000};
// "xmlAfterSWU" only tells the sensor; its answer is not read, so a sensor
// that fell silent holds the update no longer than this.
constexpr std::chrono::milliseconds kAfterCallLimit{5000};

// The calling thread's calls of this library's client end by `limit`.
struct ThreadCallLimit {
    explicit ThreadCallLimit(std::chrono::milliseconds limit) {
        XmlRpc::XmlRpcClient::setThreadDeadline(XmlRpc::XmlRpcClient::Clock::now() + limit);
    }
    ~ThreadCallLimit() { XmlRpc::XmlRpcClient::setThreadDeadline(XmlRpc::XmlRpcClient::noThreadDeadline()); }
    ThreadCallLimit(const ThreadCallLimit&) = delete;
    ThreadCallLimit& operator=(const ThreadCallLimit&) = delete;
};

}  // namespace

bool readUpdateResult(bool executed, bool fault, const XmlRpcValue& reply, int& result) {
    if (!executed || fault || reply.getType() != XmlRpcValue::TypeArray || reply.size() < 1 ||
        reply[0].getType() != XmlRpcValue::TypeInt)
        return false;
    result = reply[0].asInt();
    return true;
}

UpdateStatus sendImage(UpdateClient& client, ImageFile& image, ImagePieces& pieces, bool& connectionLost) {
    connectionLost = false;
    XmlRpcValue reply;
    reply[0] = -1;
    client.streamImage(&image, &pieces);
    // No limit of its own and nothing beside it: the sensor takes one call
    // at a time, and writes its flash before it answers. The call ends with
    // the sensor's answer, with its connection, or at the client's deadline
    // for the whole update (UpdateClient::kUpdateDeadlineSeconds). Sent once:
    // a connection closed after the image went out may have carried it to
    // the sensor, and a second image would start a second update.
    const bool executed = client.executeOnce("xmlSWU", XmlRpcValue(), reply, kNoTimeLimit, kNoTimeLimit);
    client.streamImage(nullptr, nullptr);
    int result = 0;
    if (readUpdateResult(executed, client.isFault(), reply, result)) return result;
    // A file that changed on the way was cut off before its request ended:
    // the sensor has no whole image, and is told as after any broken call.
    const bool fileChanged = image.changed();
    if (fileChanged) client.close();
    connectionLost = !executed && !client.isFault() && !fileChanged;

    std::this_thread::sleep_for(kPauseBeforeAfterCall);
    XmlRpcValue none;
    none.setSize(0);
    XmlRpcValue ignored;
    ThreadCallLimit limit(kAfterCallLimit);
    client.execute("xmlAfterSWU", none, ignored, kNoTimeLimit);
    return fileChanged ? BRIMSOL_FILE_SIZE : BRIMSOL_SEND_FAILED;
}

}  // namespace brimsol

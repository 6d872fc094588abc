/*
 * Fetches the sensor's images on the leased connection and either hands them to the program as new
 * SensorBitmaps or writes them to a bitmap file. Every path goes through FetchImagePixels. It
 * executes the call on a preset reply, reads the status by a chosen ImageReplyCodes pair, and on
 * status 0 moves the base64 picture out of the reply into a pixel vector. That vector lives in a
 * FetchedPixels, which gives its memory back to the connection on every return, success or
 * failure, so the next image reply can reuse it. FetchDecodedImage also holds the library's result
 * section while its call runs.
 */
#include "sensor_images.h"

#include <cstring>
#include <new>
#include <utility>

#include "bitmap_file.h"
#include "command_frame.h"
#include "dravik/sensor_images.h"
#include "sensor_bitmap_alloc.h"
#include "sensor_reply.h"

namespace dravik {

using XmlRpc::XmlRpcValue;

namespace {

// The non-array test must come first, because hasFirstElement also fails for a fault and would
// report it as noReply. A reply left as the preset still has -1 at element 0 and comes back as -1.
int statusOf(const XmlRpcValue& reply, ImageReplyCodes codes) {
    // A fault is the sensor's answer: a status that is no int, not no reply.
    if (answeredWithoutArray(reply)) return codes.notAnInt;
    if (!hasFirstElement(reply)) return codes.noReply;
    const XmlRpcValue& status = reply.asArray()[0];
    // Any int is returned as it is, with 0 meaning success.
    return status.getType() == XmlRpcValue::TypeInt ? status.asInt() : codes.notAnInt;
}

// A picture's pixels as fetched on a connection: their memory goes back to
// it for the next picture's reply.
struct FetchedPixels {
    // Only a reference is held. The callers declare the lease before this object, so the
    // connection outlives it.
    explicit FetchedPixels(XmlRpcClientTimeout& connection) : connection(connection) {}
    // Runs on every exit, the early error returns included, so the buffer always goes back to the
    // connection.
    ~FetchedPixels() { connection.keepBinary(std::move(bytes)); }
    FetchedPixels(const FetchedPixels&) = delete;
    FetchedPixels& operator=(const FetchedPixels&) = delete;

    XmlRpcClientTimeout& connection;
    std::vector<uint8_t> bytes;
};

// The connection is tested before out, so a null out with no connection gives COMM_NOT_CONNECTED.
// On any failure *out keeps its value.
int getImage(const char* method, SensorBitmap** out) {
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    if (out == nullptr) return COMM_INVALID_ARGUMENT;
    FetchedPixels pixels(*connection);
    const int status = FetchImagePixels(*connection, method, kTransferBound, kImageGetterCodes, pixels.bytes);
    if (status != COMM_OK) return status;
    SensorBitmap* bitmap = SensorImageBitmap(pixels.bytes);
    // COMM_FAILED here means only that newSensorBitmap returned null.
    if (bitmap == nullptr) return COMM_FAILED;
    *out = bitmap;
    return COMM_OK;
}

// At most one path is expected. With both null the image is still fetched but nothing is written,
// so a narrow saver given null fetches without saving.
int getAndSave(const char* method, ImageReplyCodes codes, const char* narrowPath, const char16_t* widePath) {
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    FetchedPixels pixels(*connection);
    const int status = FetchImagePixels(*connection, method, kTransferBound, codes, pixels.bytes);
    if (status != COMM_OK) return status;
    if (narrowPath == nullptr && widePath == nullptr) return COMM_OK;  // nothing asked to be written
    // Any nonzero result of the file writer becomes COMM_FILE_ERROR.
    return SaveRawAsBitmapFile(pixels.bytes.data(), narrowPath, widePath) == 0 ? COMM_OK : COMM_FILE_ERROR;
}

// The wide savers refuse a null path before anything is sent.
int getAndSaveWide(const char* method, ImageReplyCodes codes, const char16_t* path) {
    // Leasing here only lets COMM_NOT_CONNECTED take precedence over the null-path error;
    // getAndSave leases again.
    if (!leaseConnection()) return COMM_NOT_CONNECTED;
    if (path == nullptr) return COMM_INVALID_ARGUMENT;
    return getAndSave(method, codes, nullptr, path);
}

// The current-image savers read any bad status element as "not an int".
constexpr ImageReplyCodes kCurrentSaverCodes{COMM_STATUS_NOT_INT, COMM_STATUS_NOT_INT};
// For the decoded savers a missing status is COMM_NO_REPLY, and one of another type gets its own
// code.
constexpr ImageReplyCodes kDecodedSaverCodes{COMM_NO_REPLY, COMM_DECODED_IMAGE_STATUS_NOT_INT};

}  // namespace

int ReadImagePixels(XmlRpcValue& reply, std::vector<uint8_t>& pixels) {
    // Element 1 must exist: an array holding only a status of 0 still gives COMM_STATUS_NOT_INT.
    if (reply.getType() != XmlRpcValue::TypeArray || reply.size() < 2) return COMM_STATUS_NOT_INT;
    XmlRpcValue& picture = reply[1];
    if (picture.getType() != XmlRpcValue::TypeBase64) return COMM_STATUS_NOT_INT;
    XmlRpcValue::BinaryData& bytes = picture;
    // A base64 element of the wrong length is COMM_FAILED, not a type error.
    if (bytes.size() != static_cast<std::size_t>(kSensorImageBytes)) return COMM_FAILED;
    // Whatever pixels held before moves into the reply and is freed with it.
    pixels.swap(bytes);  // no copy: the reply is not read again
    return COMM_OK;
}

int FetchImagePixels(XmlRpcClientTimeout& connection, const char* method, CallLimit limit,
                     ImageReplyCodes codes, std::vector<uint8_t>& pixels) {
    // Starts from the preset, so a call that leaves the reply untouched reads as status -1.
    XmlRpcValue reply = presetReply();
    connection.execute(method, XmlRpcValue(), reply, limit);
    const int status = statusOf(reply, codes);
    if (status != COMM_OK) return status;
    return ReadImagePixels(reply, pixels);
}

SensorBitmap* SensorImageBitmap(const std::vector<uint8_t>& pixels) {
    // Copies exactly kSensorImageBytes, the length ReadImagePixels has already checked.
    SensorBitmap* bitmap = newSensorBitmap(kSensorImageWidth, kSensorImageHeight);
    if (bitmap != nullptr)
        std::memcpy(bitmap->pixels, pixels.data(), static_cast<std::size_t>(kSensorImageBytes));
    return bitmap;
}

int FetchDecodedImage(LibraryState& state, XmlRpcClientTimeout& connection, SensorBitmap** out) {
    FetchedPixels pixels(connection);
    int status = COMM_OK;
    {
        // Counts this caller as waiting only while it blocks on the section, so other code can see
        // that a result reader is queued.
        ++state.resultSectionWaiting;
        std::unique_lock section(state.resultSection);
        --state.resultSectionWaiting;
        status = FetchImagePixels(connection, "xmlGetDecodedImage", kDecodedImageLimitSeconds,
                                  kImageGetterCodes, pixels.bytes);
    }
    // With a null out the fetch still runs and its status is returned, but no bitmap is made.
    if (status != COMM_OK || out == nullptr) return status;
    SensorBitmap* bitmap = SensorImageBitmap(pixels.bytes);
    if (bitmap == nullptr) return COMM_FAILED;
    *out = bitmap;
    return COMM_OK;
}

}  // namespace dravik

int GetCurrentImage(SensorBitmap** out) {
    return dravik::guarded([&] { return dravik::getImage("xmlGetCurrentImage", out); });
}

// Unlike FetchDecodedImage, this fetches under kTransferBound and without the result section.
int GetDecodeImage(SensorBitmap** out) {
    return dravik::guarded([&] { return dravik::getImage("xmlGetDecodedImage", out); });
}

int GetAndSaveCurrentImage(const char* path) {
    return dravik::guarded(
        [&] { return dravik::getAndSave("xmlGetCurrentImage", dravik::kCurrentSaverCodes, path, nullptr); });
}

int GetAndSaveCurrentImageW(const char16_t* path) {
    return dravik::guarded(
        [&] { return dravik::getAndSaveWide("xmlGetCurrentImage", dravik::kCurrentSaverCodes, path); });
}

int GetAndSaveDecodedImage(const char* path) {
    return dravik::guarded(
        [&] { return dravik::getAndSave("xmlGetDecodedImage", dravik::kDecodedSaverCodes, path, nullptr); });
}

int GetAndSaveDecodedImageW(const char16_t* path) {
    return dravik::guarded(
        [&] { return dravik::getAndSaveWide("xmlGetDecodedImage", dravik::kDecodedSaverCodes, path); });
}

/*
 * Keeps the deadline that new clients take and hands the image to the client as its request's byte
 * source.
 */
#include "update_client.h"

#include <atomic>

namespace brimsol {

namespace {

std::atomic<double>& updateDeadline() {
    // Shared by all threads. Each client reads it once, when it is made.
    static std::atomic<double> seconds{UpdateClient::kUpdateDeadlineSeconds};
    return seconds;
}

}  // namespace

void UpdateClient::setUpdateDeadline(double seconds) {
    updateDeadline().store(seconds > 0.0 ? seconds : kUpdateDeadlineSeconds);
}

UpdateClient::UpdateClient(const char* host, int port, const char* uri) : XmlRpcClient(host, port, uri) {
    setUnlimitedCallDeadline(updateDeadline().load());
}

void UpdateClient::streamImage(ImageFile* image, ImagePieces* pieces) {
    // The old source goes first, so none outlives the image it reads.
    image_.reset();
    if (image == nullptr) {
        streamInstead(nullptr, nullptr, 0);
        return;
    }
    image_.emplace(*image, *pieces);
    streamInstead(&*image_, &pieces->text, ImagePieces::kBytes);
}

const unsigned char* UpdateClient::ImageSource::next(std::size_t n) {
    pieces_.bytes.resize(ImagePieces::kBytes);
    // Null when the read fails; image_.changed() then tells why.
    return image_.read(pieces_.bytes.data(), n) ? pieces_.bytes.data() : nullptr;
}

}  // namespace brimsol

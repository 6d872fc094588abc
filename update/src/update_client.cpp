#include "update_client.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace brimsol {

void UpdateClient::streamImage(ImageFile* image, ImagePieces* pieces) {
    image_.reset();
    if (image == nullptr) {
        streamInstead(nullptr, nullptr, 0);
        return;
    }
    image_.emplace(*image, *pieces);
    streamInstead(&*image_, &pieces->text, ImagePieces::kBytes);
}

long long UpdateClient::taken() {
    const auto held = lockSocket();
    int queued = 0;
    if (getfd() == -1 || ::ioctl(getfd(), SIOCOUTQ, &queued) != 0) queued = 0;
    return written_.load(std::memory_order_relaxed) - queued;
}

bool UpdateClient::writeRequest() {
    const int before = bytesWritten_;
    const bool ok = XmlRpcClient::writeRequest();
    if (bytesWritten_ > before) written_.fetch_add(bytesWritten_ - before, std::memory_order_relaxed);
    // The base returns true only when the socket is full or the request all sent.
    if (ok && image_ && waiting_) waiting_();
    return ok;
}

const unsigned char* UpdateClient::ImageSource::next(std::size_t n) {
    pieces_.bytes.resize(ImagePieces::kBytes);
    return image_.read(pieces_.bytes.data(), n) ? pieces_.bytes.data() : nullptr;
}

}  // namespace brimsol

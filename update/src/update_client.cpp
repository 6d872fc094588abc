#include "update_client.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <limits>

#include "xmlrpc/XmlRpcSocket.h"
#include "xmlrpc/XmlRpcUtil.h"

namespace brimsol {

using XmlRpc::XmlRpcValue;

void UpdateClient::streamImage(ImageFile* image, ImagePieces* pieces) {
    image_ = image;
    pieces_ = pieces;
}

long long UpdateClient::taken() {
    const auto held = lockSocket();
    int queued = 0;
    if (getfd() == -1 || ::ioctl(getfd(), SIOCOUTQ, &queued) != 0) queued = 0;
    return written_.load(std::memory_order_relaxed) - queued;
}

bool UpdateClient::setupConnection() {
    if (!XmlRpcClient::setupConnection()) return false;
    // A call sent again on a fresh connection starts from the image's first byte.
    stage_ = Stage::TextBefore;
    imageRead_ = 0;
    current_ = {};
    currentWritten_ = 0;
    return image_ == nullptr || image_->rewind();
}

bool UpdateClient::generateRequest(const char* method, const XmlRpcValue& params) {
    if (image_ == nullptr) return XmlRpcClient::generateRequest(method, params);
    // The text of the call with an empty base64 value, whose place the
    // image's text takes; the header then counts the image's text too.
    XmlRpcValue empty;
    empty[0] = XmlRpcValue(XmlRpcValue::BinaryData());
    if (!XmlRpcClient::generateRequest(method, empty)) return false;
    const std::size_t room = generateHeader(std::numeric_limits<std::size_t>::max()).size();
    constexpr std::string_view kBase64 = "<base64>";
    imageAt_ = request_.find(kBase64, room);
    if (imageAt_ == std::string::npos) return false;
    imageAt_ += kBase64.size();
    const std::string header =
        generateHeader(request_.size() - room + XmlRpcValue::base64Size(image_->size()));
    requestStart_ = room - header.size();
    request_.replace(requestStart_, header.size(), header);
    return true;
}

bool UpdateClient::writeRequest() {
    const int before = bytesWritten_;
    const bool ok = image_ != nullptr ? writeImageRequest() : XmlRpcClient::writeRequest();
    if (bytesWritten_ > before) written_.fetch_add(bytesWritten_ - before, std::memory_order_relaxed);
    return ok;
}

bool UpdateClient::writeImageRequest() {
    try {
        for (;;) {
            if (currentWritten_ == current_.size() && !nextPiece()) break;
            int written = static_cast<int>(currentWritten_);
            const bool ok = XmlRpc::XmlRpcSocket::nbWrite(getfd(), current_, &written);
            bytesWritten_ += written - static_cast<int>(currentWritten_);
            currentWritten_ = static_cast<std::size_t>(written);
            if (!ok) {
                XmlRpc::XmlRpcUtil::error("Error in UpdateClient::writeRequest: write error (%s).",
                                          XmlRpc::XmlRpcSocket::getErrorMsg().c_str());
                return false;
            }
            if (currentWritten_ < current_.size()) {
                if (waiting_) waiting_();
                return true;  // the socket is full: wait for it
            }
        }
        if (stage_ != Stage::Sent) {
            XmlRpc::XmlRpcUtil::error(
                "Error in UpdateClient::writeRequest: the image file changed while it was sent.");
            return false;
        }
        XmlRpc::XmlRpcUtil::log(3, "UpdateClient::writeRequest: wrote %d bytes.", bytesWritten_);
        releaseBuffer(header_);
        releaseBuffer(response_);
        connectionState_ = READ_HEADER;
        if (waiting_) waiting_();
        return true;
    } catch (...) {
        XmlRpc::XmlRpcUtil::error("UpdateClient::writeRequest: Exception! (OOM?)");
        return false;
    }
}

bool UpdateClient::nextPiece() {
    const std::string_view text = request_;
    switch (stage_) {
        case Stage::TextBefore:
            current_ = text.substr(requestStart_, imageAt_ - requestStart_);
            stage_ = Stage::Image;
            break;
        case Stage::Image: {
            const std::size_t n = std::min(ImagePieces::kBytes, image_->size() - imageRead_);
            pieces_->bytes.resize(ImagePieces::kBytes);
            if (!image_->read(pieces_->bytes.data(), n)) return false;
            imageRead_ += n;
            pieces_->text.clear();
            XmlRpcValue::appendBase64(pieces_->text, pieces_->bytes.data(), n);
            current_ = pieces_->text;
            if (imageRead_ == image_->size()) stage_ = Stage::TextAfter;
            break;
        }
        case Stage::TextAfter:
            current_ = text.substr(imageAt_);
            stage_ = Stage::Sent;
            break;
        case Stage::Sent:
            return false;
    }
    currentWritten_ = 0;
    return true;
}

}  // namespace brimsol

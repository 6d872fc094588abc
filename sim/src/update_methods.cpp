/*
 * Serves the sensor's software update over XmlRpc. xmlSWU takes one base64 image, may keep recent
 * images for inspection, checks the image with checkUpdateImage and answers a status. xmlAfterSWU
 * always answers 0. install must run first, because the fault and memory settings act on the
 * server it records.
 */
#include "sim/update_methods.h"

#include "sim/method_call.h"
#include "sim/update_image.h"

namespace vt::sim {

using XmlRpc::XmlRpcValue;

void UpdateMethods::install(XmlRpcServer& server) {
    server_ = &server;
    server.setMethod("xmlSWU", [this](const XmlRpcValue& p) { return update(p); });
    server.setMethod("xmlAfterSWU", [](const XmlRpcValue&) {
        XmlRpcValue reply;
        reply[0] = 0;
        return reply;
    });
}

void UpdateMethods::prepareImageMemory(std::size_t imageBytes) {
    if (server_ == nullptr || imageBytes == 0) return;
    // The request around the image's text: its header and a few XML tags
    // (the image is decoded while it arrives into room for the rest of the body).
    constexpr std::size_t kAroundTheImage = 4096;
    // Room for the request text, and for the image decoded from it, is set aside before the upload
    // arrives.
    const std::size_t text = XmlRpcValue::base64Size(imageBytes) + kAroundTheImage;
    server_->prepareLargeRequest(text, decodedSizeBound(text));
}

void UpdateMethods::setDropMidCall(bool drop) {
    if (server_ == nullptr) return;
    if (!drop) {
        server_->clearFaults("xmlSWU");
        return;
    }
    MethodFaults faults;
    faults.closeMidRequest = true;
    server_->setFaults("xmlSWU", faults);
}

std::vector<XmlRpcValue::BinaryData> UpdateMethods::images() const {
    std::lock_guard lock(mutex_);
    return images_;
}

void UpdateMethods::setImagesKept(std::size_t count) {
    std::lock_guard lock(mutex_);
    imagesKept_ = count;
    // Keeps the newest count images; a count of 0 drops them all.
    if (images_.size() > count)
        images_.erase(images_.begin(), images_.end() - static_cast<std::ptrdiff_t>(count));
}

void UpdateMethods::clearImages() {
    std::lock_guard lock(mutex_);
    images_.clear();
}

XmlRpcValue UpdateMethods::update(const XmlRpcValue& params) {
    XmlRpcValue reply;
    if (params.size() != 1 || params[0].getType() != XmlRpcValue::TypeBase64) {
        reply[0] = kBadArguments;
        return reply;
    }
    {
        std::lock_guard lock(mutex_);
        if (imagesKept_ > 0) {
            // Images are kept before they are checked, so refused ones are kept too. The oldest
            // goes once the limit is reached.
            if (images_.size() == imagesKept_) images_.erase(images_.begin());
            images_.push_back(params[0].asBinary());
        }
    }
    // The sensor checks what it received before it takes it.
    const auto& image = params[0].asBinary();
    const int refused = checkUpdateImage(image.data(), image.size(), kUpdateSensorType);
    // A refused image answers its check code, and an accepted one answers the configured result.
    reply[0] = refused != 0 ? refused : result_.load();
    return reply;
}

}  // namespace vt::sim

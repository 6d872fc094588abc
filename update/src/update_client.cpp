#include "update_client.h"

namespace brimsol {

UpdateClient::UpdateClient(const char* host, int port, const char* uri) : XmlRpcClient(host, port, uri) {
    setUnlimitedCallDeadline(kUpdateDeadlineSeconds);
}

void UpdateClient::streamImage(ImageFile* image, ImagePieces* pieces) {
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
    return image_.read(pieces_.bytes.data(), n) ? pieces_.bytes.data() : nullptr;
}

}  // namespace brimsol

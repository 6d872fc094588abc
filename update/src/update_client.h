// The update's XML-RPC client: the image goes out as the one parameter of
// its call, read from its file and base64-encoded a piece at a time as the
// socket takes the request, so an update holds no copy of the image (a
// fresh copy of megabytes is a page fault per 4 KB, which cost a fresh
// process more than the whole transfer). Its call in flight can be cut
// from another thread.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image_file.h"
#include "xmlrpc/XmlRpcClient.h"

namespace brimsol {

// The memory a piece of the image takes on its way: its bytes as read and
// their base64 text, each under glibc's threshold for mapping a block of
// its own. The library keeps one set for all its updates.
struct ImagePieces {
    // Whole lines of base64, so that the pieces' texts put together are the image's text.
    static constexpr std::size_t kBytes = XmlRpc::XmlRpcValue::kBase64LineBytes * 1024;
    std::vector<unsigned char> bytes;
    std::string text;
};

class UpdateClient : public XmlRpc::XmlRpcClient {
public:
    using XmlRpc::XmlRpcClient::XmlRpcClient;

    // The next calls send `image`, read from its start into `pieces`, as
    // their one parameter (base64) instead of the parameters they are given;
    // null: those parameters again. Both must live until then. A call whose
    // image file ends sooner or goes on past its size fails before the
    // request's last piece (the sensor never has a whole request), and
    // image->changed() tells why.
    void streamImage(ImageFile* image, ImagePieces* pieces);
    // Called, from the calling thread, whenever a call of the image has to
    // wait for the sensor: its socket is full, or the request is sent.
    // Empty: nothing is called.
    void whenWaiting(std::function<void()> waiting) { waiting_ = std::move(waiting); }

    // How much of the call's request the sensor has taken: the bytes written
    // less those still waiting in the socket for its acknowledgement. Any thread.
    long long taken();

protected:
    bool writeRequest() override;

private:
    // The image read into its pieces' bytes.
    class ImageSource final : public XmlRpc::ByteSource {
    public:
        ImageSource(ImageFile& image, ImagePieces& pieces) : image_(image), pieces_(pieces) {}
        std::size_t size() const override { return image_.size(); }
        const unsigned char* next(std::size_t n) override;
        bool rewind() override { return image_.rewind(); }

    private:
        ImageFile& image_;
        ImagePieces& pieces_;
    };

    std::atomic<long long> written_{0};  // the request's bytes written, every attempt together
    std::optional<ImageSource> image_;
    std::function<void()> waiting_;
};

}  // namespace brimsol

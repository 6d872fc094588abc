// The update's XML-RPC client: the image goes out as the one parameter of
// its call, read from its file and base64-encoded a piece at a time as the
// socket takes the request, so an update holds no copy of the image (a
// fresh copy of megabytes is a page fault per 4 KB, which cost a fresh
// process more than the whole transfer).
#pragma once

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
    // The whole of "xmlSWU", the image's transfer and the sensor's flash
    // write, ends by this however the sensor behaves: the call has no limit
    // of its own, a sensor writing its flash may say nothing for minutes, and
    // one that vanished is told by the connection itself.
    static constexpr double kUpdateDeadlineSeconds = 15 * 60.0;

    // The clients made from now on take this deadline (0 or less:
    // kUpdateDeadlineSeconds again). Tests shorten it; any thread.
    static void setUpdateDeadline(double seconds);

    UpdateClient(const char* host, int port, const char* uri);

    // The next calls send `image`, read from its start into `pieces`, as
    // their one parameter (base64) instead of the parameters they are given;
    // null: those parameters again. Both must live until then. A call whose
    // image file ends sooner or goes on past its size fails before the
    // request's last piece (the sensor never has a whole request), and
    // image->changed() tells why.
    void streamImage(ImageFile* image, ImagePieces* pieces);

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

    std::optional<ImageSource> image_;
};

}  // namespace brimsol

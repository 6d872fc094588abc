// Cuts the HTTP requests of one connection out of the bytes as they arrive.
//
// Each byte is looked at a bounded number of times: the header end and the
// method name are searched in the new bytes only, so a request dripped in
// small pieces costs no more than one sent whole. The first base64 value of
// a large body (an update's image) is decoded as its bytes arrive, so the
// request is answered without a decode of megabytes after its last byte,
// as a sensor takes its image while it comes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sim/method_call.h"
#include "sim/spare_buffers.h"

namespace vt::sim {

struct RequestLimits {
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 64 * 1024 * 1024;
    // A body from this size on has its first base64 value decoded while it
    // arrives (an update's image), not after.
    std::size_t decodeWhileArrivingFrom = 64 * 1024;
};

class RequestReader {
public:
    enum class Status {
        NeedMore,   // nothing whole yet
        Ready,      // take() gives the next request
        BadHeader,  // a header too long, without "Content-length" or with a bad one
        TooLarge,   // a body over the limit
    };

    // spare: where a large request's room comes from (null: the heap).
    explicit RequestReader(RequestLimits limits = {}, SpareBuffers* spare = nullptr)
        : limits_(limits), spare_(spare) {}
    // What it holds of a value decoded early goes back to the spare.
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    void append(std::string_view bytes) { buffer_.append(bytes); }
    Status status();

    // With Ready: the request whole (header and body), removed from the
    // buffer; with `decoded`, its base64 value decoded while it arrived, if
    // any (its place counted from the body's start; end 0 when none).
    std::string take(DecodedBase64* decoded = nullptr);
    // Of the request being read (or just taken).
    bool headerComplete() const { return bodyOffset_ != 0; }
    std::size_t bodyOffset() const { return bodyOffset_; }
    std::size_t contentLength() const { return contentLength_; }
    std::size_t bodyReceived() const { return buffer_.size() - bodyOffset_; }
    // The method name, once the body holds it whole.
    std::optional<std::string> methodName();

    std::size_t buffered() const { return buffer_.size(); }
    // Bytes looked at so far while searching: shows that nothing is rescanned.
    std::size_t bytesExamined() const { return examined_; }
    const std::string& buffer() const { return buffer_; }

private:
    void startNext();
    // Decodes what arrived of the body's first base64 value.
    void decodeArriving();
    void dropDecoded();
    // Searches the body for a tag from where the last search stopped.
    std::size_t findOnce(std::string_view body, std::string_view tag, std::size_t from);

    RequestLimits limits_;
    SpareBuffers* spare_;
    std::string buffer_;
    std::size_t headerScanned_ = 0;
    std::size_t bodyOffset_ = 0;  // 0 until the header is whole
    std::size_t contentLength_ = 0;
    std::size_t nameScanned_ = 0;
    std::size_t nameStart_ = 0;  // first byte of the name, 0 until its tag is found
    std::size_t examined_ = 0;
    bool bad_ = false;
    Status failure_ = Status::NeedMore;
    // The value decoded while it arrives: its place in buffer_ (start 0
    // until its tag is found), searched and decoded up to here.
    DecodedBase64 decoded_;
    Base64Decoder decoder_;
    std::size_t decodeScanned_ = 0;
    std::size_t decodedBytes_ = 0;
};

}  // namespace vt::sim

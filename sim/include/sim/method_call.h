// Reads the body of an XML-RPC request: the method name and each parameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/spare_buffers.h"
#include "xmlrpc/XmlRpcValue.h"

namespace vt::sim {

// A base64 value of a body decoded while the body arrived (RequestReader):
// its text, from the body's byte start up to end, and the bytes decoded from it.
struct DecodedBase64 {
    std::size_t start = 0;
    std::size_t end = 0;  // 0 until its text has ended
    XmlRpc::XmlRpcValue::BinaryData bytes;
};

// params becomes an array, one element per parameter. False when the body
// is not a method call. A large base64 parameter is decoded into the
// spare's bytes when a spare is given; the parameter whose text `decoded`
// holds takes its bytes (and `decoded` is emptied).
bool parseMethodCall(std::string_view body, std::string& method, XmlRpc::XmlRpcValue& params,
                     SpareBuffers* spare = nullptr, DecodedBase64* decoded = nullptr);

// Base64 as requests carry it: line breaks and other bytes outside the
// alphabet are skipped, the first '=' ends the data.
XmlRpc::XmlRpcValue::BinaryData decodeRequestBase64(std::string_view text);
// The same into a buffer of at least decodedSizeBound(text.size()) bytes;
// returns the bytes written.
constexpr std::size_t decodedSizeBound(std::size_t textSize) {
    return textSize / 4 * 3 + 3;
}
std::size_t decodeRequestBase64(std::string_view text, unsigned char* into);

// The same a piece at a time as the text arrives: the pieces decoded one
// after the other give the bytes of the whole text decoded at once.
class Base64Decoder {
public:
    // Decodes the next piece into `into`, which has room for
    // decodedSizeBound(piece) bytes; returns the bytes written. After the
    // first '=' the rest is ignored.
    std::size_t decode(std::string_view piece, unsigned char* into);
    // The last bytes of a text that ended in the middle of a quad (at most
    // 2), written into `into`; then ready for a text of its own.
    std::size_t finish(unsigned char* into);

private:
    uint32_t acc_ = 0;
    int have_ = 0;  // characters in acc_
    bool ended_ = false;
};

}  // namespace vt::sim

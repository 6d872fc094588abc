/*
 * Parses an XML-RPC methodCall body by scanning for tags rather than building a tree. The method
 * name sits between the first methodName tags, and each following param is read either by the
 * base64 fast path or by the general value reader. Base64Decoder decodes in pieces, keeping a
 * partial quad between decode calls until finish emits the last one or two bytes and resets it;
 * decodeRequestBase64 pairs the two for a whole text. A DecodedBase64 filled while the request
 * arrived can be passed in, and the param it belongs to consumes it.
 */
#include "sim/method_call.h"

#include <array>
#include <cstdint>
#include <utility>

namespace vt::sim {

namespace {

constexpr std::string_view kNameTag = "<methodName>";
constexpr std::string_view kNameEndTag = "</methodName>";
constexpr std::string_view kBase64Value = "<value><base64>";
constexpr std::string_view kBase64End = "</base64>";
constexpr std::string_view kValueEnd = "</value>";

constexpr uint8_t kSkip = 0xFF;
constexpr uint8_t kEnd = 0xFE;

// Each of the 64 alphabet characters maps to its position, '=' to kEnd and every other byte to
// kSkip; both markers are at least 64, which the fast path relies on.
constexpr std::array<uint8_t, 256> makeTable() {
    std::array<uint8_t, 256> t{};
    t.fill(kSkip);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
    t['='] = kEnd;
    return t;
}

constexpr std::array<uint8_t, 256> kTable = makeTable();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void skipSpace(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
}

// A base64 parameter decoded here, not through the general value reader:
// an update's image is megabytes of it. The one decoded while the request
// arrived is taken as it is.
bool base64Param(std::string_view body, std::size_t& pos, XmlRpc::XmlRpcValue& value, SpareBuffers* spare,
                 DecodedBase64* decoded) {
    // pos advances only on success, so after a false return the general reader starts from the
    // same place.
    if (body.substr(pos, kBase64Value.size()) != kBase64Value) return false;
    const std::size_t start = pos + kBase64Value.size();
    // Its text has no '<': the reader found the first one where it ends.
    const bool early = decoded != nullptr && decoded->end != 0 && decoded->start == start;
    const std::size_t end = early ? decoded->end : body.find('<', start);
    if (end == std::string_view::npos || body.substr(end, kBase64End.size()) != kBase64End) return false;
    std::size_t after = end + kBase64End.size();
    skipSpace(body, after);
    // Only whitespace may sit between the closing base64 and value tags.
    if (body.substr(after, kValueEnd.size()) != kValueEnd) return false;
    const std::string_view text = body.substr(start, end - start);
    if (early) {
        // The decoded bytes are moved out and the record cleared, so at most one param takes them.
        value = XmlRpc::XmlRpcValue(std::move(decoded->bytes));
        *decoded = DecodedBase64();
    } else if (spare != nullptr && text.size() >= SpareBuffers::kKeepFrom) {
        XmlRpc::XmlRpcValue::BinaryData bytes = spare->bytes(decodedSizeBound(text.size()));
        bytes.resize(decodeRequestBase64(text, bytes.data()));
        value = XmlRpc::XmlRpcValue(std::move(bytes));
    } else {
        value = XmlRpc::XmlRpcValue(decodeRequestBase64(text));
    }
    pos = after + kValueEnd.size();
    return true;
}

}  // namespace

XmlRpc::XmlRpcValue::BinaryData decodeRequestBase64(std::string_view text) {
    XmlRpc::XmlRpcValue::BinaryData bytes(decodedSizeBound(text.size()));
    bytes.resize(decodeRequestBase64(text, bytes.data()));
    return bytes;
}

// into must have room for the decoded bytes; the callers here size it with
// decodedSizeBound(text.size()).
std::size_t decodeRequestBase64(std::string_view text, unsigned char* const into) {
    Base64Decoder decoder;
    const std::size_t n = decoder.decode(text, into);
    return n + decoder.finish(into + n);
}

std::size_t Base64Decoder::decode(std::string_view text, unsigned char* const into) {
    unsigned char* out = into;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const inEnd = in + text.size();
    // Input after '=' is left unread, and once ended_ is set later calls decode nothing until
    // finish resets the decoder.
    while (in != inEnd && !ended_) {
        // Whole quads of the alphabet, the common case, four at a time.
        if (have_ == 0 && inEnd - in >= 4) {
            const uint8_t a = kTable[in[0]], b = kTable[in[1]], c = kTable[in[2]], d = kTable[in[3]];
            // A marker value makes the OR at least 64 and sends the quad to the per-character path
            // below; e.g. "TWFu" gives 19, 22, 5, 46, v = 0x4D616E and the bytes 0x4D, 0x61, 0x6E.
            if ((a | b | c | d) < 64) {
                const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
                out[0] = static_cast<unsigned char>(v >> 16);
                out[1] = static_cast<unsigned char>(v >> 8);
                out[2] = static_cast<unsigned char>(v);
                out += 3;
                in += 4;
                continue;
            }
        }
        const uint8_t v = kTable[*in++];
        if (v == kEnd) {
            ended_ = true;
            break;
        }
        // Characters outside the alphabet, such as line breaks, are skipped without breaking the
        // quad.
        if (v == kSkip) continue;
        acc_ = (acc_ << 6) | v;
        if (++have_ == 4) {
            out[0] = static_cast<unsigned char>(acc_ >> 16);
            out[1] = static_cast<unsigned char>(acc_ >> 8);
            out[2] = static_cast<unsigned char>(acc_);
            out += 3;
            have_ = 0;
            acc_ = 0;
        }
    }
    return static_cast<std::size_t>(out - into);
}

std::size_t Base64Decoder::finish(unsigned char* const into) {
    unsigned char* out = into;
    // With 2 characters acc_ holds 12 bits and a shift of 4 leaves one byte; with 3 it holds 18
    // bits, shifted by 10 and then by 2 for two bytes; a single leftover character yields nothing.
    if (have_ >= 2) *out++ = static_cast<unsigned char>(acc_ >> (6 * have_ - 8));
    if (have_ == 3) *out++ = static_cast<unsigned char>(acc_ >> 2);
    *this = Base64Decoder();
    return static_cast<std::size_t>(out - into);
}

bool parseMethodCall(std::string_view body, std::string& method, XmlRpc::XmlRpcValue& params,
                     SpareBuffers* spare, DecodedBase64* decoded) {
    std::size_t name = body.find(kNameTag);
    if (name == std::string_view::npos) return false;
    name += kNameTag.size();
    const std::size_t nameEnd = body.find(kNameEndTag, name);
    if (nameEnd == std::string_view::npos) return false;
    // The name is copied as it stands, without trimming surrounding whitespace.
    method.assign(body.substr(name, nameEnd - name));
    // Clears params from an earlier call, so the reused value holds only this call's params,
    // indexed from 0.
    params.setSize(0);
    std::size_t pos = nameEnd;
    int index = 0;
    for (;;) {
        const std::size_t param = body.find("<param>", pos);
        if (param == std::string_view::npos) break;
        // 7 is the length of "<param>".
        pos = param + 7;
        skipSpace(body, pos);
        XmlRpc::XmlRpcValue value;
        // Either reader failing fails the whole call; a body with no param succeeds with params
        // left empty.
        if (!base64Param(body, pos, value, spare, decoded) && !value.fromXml(body, pos)) return false;
        params[index++] = std::move(value);
        skipSpace(body, pos);
    }
    return true;
}

}  // namespace vt::sim

/*
 * Scans the start of an HTTP reply for the end of its header, finds the body length from the
 * Content-Length field, and decides whether the connection closes after this reply.
 * scanReplyHeader finds the blank line, limits every later search to the header before it, and
 * hands that part to closesAfter for the status line and the Connection fields. Lengths that are
 * missing, unreadable, zero, negative or above kMaxContentLength are reported through the status,
 * never as a usable length.
 */
#include "xmlrpc/XmlRpcReplyHeader.h"

#include <cctype>
#include <charconv>

namespace XmlRpc {

namespace {

// Lowercase with its space, because findNoCase lowercases only the text; a field written without
// the space after the colon is not found and counts as no length.
constexpr std::string_view kLengthField = "content-length: ";

// Naive scan: each start is tried against the whole needle, which must already be lowercase.
std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle) {
    if (text.size() < lowerNeedle.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + lowerNeedle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerNeedle.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                             static_cast<unsigned char>(lowerNeedle[k]))
            ++k;
        if (k == lowerNeedle.size()) return i;
    }
    return std::string_view::npos;
}

bool equalNoCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(lower[i]))
            return false;
    return true;
}

// A trailing '\r' is dropped, so lines of a CRLF header compare like LF ones.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Whether the connection ends after the reply whose header (blank line
// included) this is: the status line's version, then every "Connection"
// field's comma-separated options.
bool closesAfter(std::string_view head) {
    std::size_t lineEnd = head.find('\n');
    const std::string_view statusLine = head.substr(0, lineEnd);
    // HTTP/1.0 closes unless a Connection field says keep-alive; example: "HTTP/1.0 200 OK" with
    // "Connection: Keep-Alive" keeps the connection.
    bool closes = statusLine.size() >= 8 && equalNoCase(statusLine.substr(0, 8), "http/1.0");
    while (lineEnd != std::string_view::npos) {
        const std::size_t begin = lineEnd + 1;
        lineEnd = head.find('\n', begin);
        const std::string_view line =
            head.substr(begin, lineEnd == std::string_view::npos ? lineEnd : lineEnd - begin);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !equalNoCase(trimmed(line.substr(0, colon)), "connection"))
            continue;
        std::string_view options = line.substr(colon + 1);
        while (!options.empty()) {
            const std::size_t comma = options.find(',');
            const std::string_view option = trimmed(options.substr(0, comma));
            // "close" wins at once, even after a keep-alive in an earlier field or option.
            if (equalNoCase(option, "close")) return true;
            if (equalNoCase(option, "keep-alive")) closes = false;
            options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        }
    }
    return closes;
}

}  // namespace

XmlRpcReplyHeader scanReplyHeader(std::string_view header) {
    XmlRpcReplyHeader result;
    // Whichever terminator comes first ends the header, so a reply with bare LF lines works too;
    // with neither, the default result goes back unchanged.
    std::size_t crlf = header.find("\r\n\r\n");
    std::size_t lf = header.find("\n\n");
    std::size_t end;
    if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf))
        end = crlf + 4;
    else if (lf != std::string_view::npos)
        end = lf + 2;
    else
        return result;
    // Example: "\r\n\r\n" found at index 40 gives bodyOffset 44, the first body byte.
    result.bodyOffset = end;
    std::string_view head = header.substr(0, end);
    result.closes = closesAfter(head);
    // Searched in the header only, so a body that contains the same words cannot supply a length.
    std::size_t field = findNoCase(head, kLengthField);
    if (field == std::string_view::npos) {
        result.status = XmlRpcReplyHeader::Status::NoLength;
        return result;
    }
    std::size_t p = field + kLengthField.size();
    while (p < head.size() && (head[p] == ' ' || head[p] == '\t')) ++p;
    long long length = 0;
    // Text that does not start with digits leaves length at 0, and a leading '-' gives a negative
    // value; both end up InvalidLength below.
    auto r = std::from_chars(head.data() + p, head.data() + head.size(), length);
    // An overlong number is forced just past the limit, so it counts as too large rather than as
    // zero.
    if (r.ec == std::errc::result_out_of_range) length = kMaxContentLength + 1;
    result.contentLength = length;
    // A zero length counts as invalid, so "Content-Length: 0" gives InvalidLength.
    result.status = (length <= 0 || length > kMaxContentLength) ? XmlRpcReplyHeader::Status::InvalidLength
                                                                : XmlRpcReplyHeader::Status::Complete;
    return result;
}

}  // namespace XmlRpc

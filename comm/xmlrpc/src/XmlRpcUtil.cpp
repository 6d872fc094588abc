/*
 * Holds the process-wide log and error handlers and the verbosity in atomics, so any thread may
 * swap them while others log. log() and error() format printf-style into a fixed buffer and pass
 * the line to the handler in force at that moment, and log() drops messages above the verbosity
 * before formatting. The same five-entity table serves both XML escaping and unescaping.
 */
#include "xmlrpc/XmlRpcUtil.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace XmlRpc {

namespace {

// Static defaults that installed pointers start from; a null handler set later silences that
// channel.
DefaultLogHandler defaultLogHandler;
DefaultErrorHandler defaultErrorHandler;
std::atomic<XmlRpcLogHandler*> logHandler{&defaultLogHandler};
std::atomic<XmlRpcErrorHandler*> errorHandler{&defaultErrorHandler};
// Each module that compiles the client in (the three libraries, the
// simulator) reads the variable once, when it is loaded: a trace of a
// connection fault needs no rebuild and no code of the caller's.
std::atomic<int> verbosity{verbosityFrom(std::getenv(kVerbosityEnv))};

// Formatted messages longer than this are cut short by vsnprintf, never overrun.
constexpr std::size_t kMessageBytes = 1024;

struct Entity {
    std::string_view text;
    char c;
};
// The five predefined XML entities; each starts with '&' and no entry is a prefix of another, so
// order does not change decoding.
constexpr Entity kEntities[] = {
    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};

}  // namespace

// Returns 0 for null or anything that is not wholly a decimal integer; example: "3x" gives 0, "9"
// gives 5, "-2" gives 0.
int verbosityFrom(const char* text) {
    if (text == nullptr) return 0;
    int level = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, ec] = std::from_chars(text, end, level);
    // rest != end rejects trailing text, so a value with a unit or a space after it is ignored
    // entirely.
    if (ec != std::errc() || rest != end || *text == '\0') return 0;
    return std::clamp(level, 0, 5);
}

void DefaultLogHandler::log(int level, const char* msg) {
    // One write per line, so lines of several threads do not mix.
    if (level <= getVerbosity()) std::fprintf(stderr, "%s\n", msg);
}

void DefaultErrorHandler::error(const char* msg) {
    std::fprintf(stderr, "%s\n", msg);
}

void setLogHandler(XmlRpcLogHandler* handler) {
    logHandler = handler;
}
XmlRpcLogHandler* getLogHandler() {
    return logHandler;
}
void setErrorHandler(XmlRpcErrorHandler* handler) {
    errorHandler = handler;
}
XmlRpcErrorHandler* getErrorHandler() {
    return errorHandler;
}
void setVerbosity(int level) {
    verbosity = level;
}
int getVerbosity() {
    return verbosity;
}

void XmlRpcUtil::log(int level, const char* fmt, ...) {
    XmlRpcLogHandler* handler = logHandler;
    // Checked before formatting, so suppressed levels cost no vsnprintf; the handler is read once
    // so a concurrent swap cannot change it mid-call.
    if (handler == nullptr || level > verbosity) return;
    char buf[kMessageBytes];
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, va);
    va_end(va);
    handler->log(level, buf);
}

void XmlRpcUtil::error(const char* fmt, ...) {
    char buf[kMessageBytes];
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, va);
    va_end(va);
    // Errors ignore the verbosity and are dropped only when no handler is set.
    if (XmlRpcErrorHandler* handler = errorHandler) handler->error(buf);
}

// Appends in place to out; every character outside the table is copied unchanged, bytes of 0x80
// and above included.
void XmlRpcUtil::appendXmlEncoded(std::string& out, std::string_view raw) {
    for (char c : raw) {
        bool special = false;
        for (const auto& e : kEntities)
            if (e.c == c) {
                out += e.text;
                special = true;
                break;
            }
        if (!special) out += c;
    }
}

std::string XmlRpcUtil::xmlEncode(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    appendXmlEncoded(out, raw);
    return out;
}

// Copies the runs between '&' characters in one append each, then replaces a known entity or
// copies the '&' alone; example: "a&lt;b&x" gives "a<b&x".
std::string XmlRpcUtil::xmlDecode(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    std::size_t i = 0;
    while (i < encoded.size()) {
        std::size_t amp = encoded.find('&', i);
        if (amp == std::string_view::npos) amp = encoded.size();
        out.append(encoded.data() + i, amp - i);
        i = amp;
        // A trailing text with no '&' ends the loop here without touching the entity table.
        if (i == encoded.size()) break;
        bool known = false;
        for (const auto& e : kEntities)
            if (encoded.substr(i).starts_with(e.text)) {
                out += e.c;
                i += e.text.size();
                known = true;
                break;
            }
        // Unknown or cut-off entities stay literal, and decoding is one level only: "&amp;lt;"
        // gives "&lt;".
        if (!known) out += encoded[i++];
    }
    return out;
}

}  // namespace XmlRpc

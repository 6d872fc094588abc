// Entity escaping and the client's logging: log lines reach the log handler
// only up to the verbosity; errors always reach the error handler. The
// verbosity starts at the environment variable VT_XMLRPC_VERBOSITY (1 to 5;
// unset or anything else: 0), so the traffic of the program, the libraries
// and the simulator can be traced on standard error.
#pragma once

#include <string>
#include <string_view>

namespace XmlRpc {

class XmlRpcLogHandler {
public:
    virtual ~XmlRpcLogHandler() = default;
    virtual void log(int level, const char* msg) = 0;
};

class XmlRpcErrorHandler {
public:
    virtual ~XmlRpcErrorHandler() = default;
    virtual void error(const char* msg) = 0;
};

inline constexpr const char* kVerbosityEnv = "VT_XMLRPC_VERBOSITY";
// The verbosity a text of that variable asks for: a whole number, cut to
// 0..5; null, empty or anything else 0.
int verbosityFrom(const char* text);

// Writes the text and a line end to standard error when the level is at
// most the verbosity (standard output may be a program's own channel).
class DefaultLogHandler : public XmlRpcLogHandler {
public:
    void log(int level, const char* msg) override;
};

// Writes the text and a line end to standard error.
class DefaultErrorHandler : public XmlRpcErrorHandler {
public:
    void error(const char* msg) override;
};

// Handlers and verbosity are set once at start-up, before any client runs.
void setLogHandler(XmlRpcLogHandler* handler);
XmlRpcLogHandler* getLogHandler();
void setErrorHandler(XmlRpcErrorHandler* handler);
XmlRpcErrorHandler* getErrorHandler();
void setVerbosity(int level);
int getVerbosity();

class XmlRpcUtil {
public:
    // Formats into 1024 bytes and hands the text on when level <= verbosity.
    static void log(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Formats into 1024 bytes and always calls the error handler.
    static void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // The five XML special characters as entities, and back; an ampersand
    // that starts no known entity is copied as it stands.
    static std::string xmlEncode(std::string_view raw);
    static std::string xmlDecode(std::string_view encoded);
    static void appendXmlEncoded(std::string& out, std::string_view raw);
};

}  // namespace XmlRpc

// A TCP client that speaks raw bytes to the simulator's server, and the
// requests the server's tests share (with the waits of eventually.h).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "eventually.h"

namespace vt::test {

// A TCP client that sends exactly the bytes it is given.
class RawClient {
public:
    RawClient(const std::string& address, uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    // False once the server has closed the connection.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Reads until the server closes or the time is up; true when it closed.
    bool closedWithin(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const Read read = readBefore(end);
            if (read != Read::Bytes) return read == Read::Closed;
        }
    }
    // Reads until the received bytes hold `marker` (a reply's end); false
    // when the time is up or the server closed first.
    bool receivedWithin(std::string_view marker, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (received_.find(marker) == std::string::npos)
            if (readBefore(end) != Read::Bytes) return false;
        return true;
    }
    const std::string& received() const { return received_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    enum class Read { Bytes, Closed, TimeUp };
    Read readBefore(std::chrono::steady_clock::time_point end) {
        char buf[65536];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Read::TimeUp;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return Read::Closed;
            received_.append(buf, static_cast<std::size_t>(n));
            return Read::Bytes;
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

inline std::string request(std::string_view body, std::string_view extraHeader = "") {
    std::string r = "POST /RPC2 HTTP/1.1\r\nHost: sensor\r\n";
    r += extraHeader;
    r += "Content-Type: text/xml\r\nContent-length: " + std::to_string(body.size()) + "\r\n\r\n";
    r += body;
    return r;
}

inline std::string call(std::string_view method, std::string_view params = "") {
    std::string body = "<?xml version=\"1.0\"?>\r\n<methodCall><methodName>";
    body += method;
    body += "</methodName>\r\n<params>";
    body += params;
    body += "</params></methodCall>\r\n";
    return body;
}

}  // namespace vt::test

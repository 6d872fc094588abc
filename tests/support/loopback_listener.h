// A listening TCP socket on a loopback address of its own and an ephemeral
// port, for tests that play a server byte by byte.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "loopback_address.h"

namespace vt::test {

class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 4) : address_(uniqueLoopbackAddress()) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, address_.c_str(), &addr.sin_addr);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, backlog) != 0)
            return;
        socklen_t len = sizeof addr;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) port_ = ntohs(addr.sin_port);
    }
    ~LoopbackListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // False when the socket could not be set up.
    bool ok() const { return port_ != 0; }
    int fd() const { return fd_; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }

private:
    std::string address_;
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace vt::test

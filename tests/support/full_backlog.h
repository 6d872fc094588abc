// A listener on a loopback address of its own whose backlog is full: a
// connect to it is never answered (the kernel drops the attempts), as with a
// sensor that is switched off behind a router.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "loopback_address.h"

namespace vt::test {

class FullBacklog {
public:
    FullBacklog() : address_(uniqueLoopbackAddress()) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, address_.c_str(), &addr.sin_addr);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 0) != 0)
            return;
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // A backlog of 0 holds one connection: this one, never accepted.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            port_ = 0;
    }
    ~FullBacklog() {
        if (filler_ >= 0) ::close(filler_);
        if (listener_ >= 0) ::close(listener_);
    }
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;

    // False when the listener could not be set up.
    bool ready() const { return port_ != 0; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }

private:
    std::string address_;
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

}  // namespace vt::test

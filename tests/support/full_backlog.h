// A listener on a loopback address of its own whose backlog is full: a
// connect to it is never answered (the kernel drops the attempts), as with a
// sensor that is switched off behind a router.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "loopback_listener.h"

namespace vt::test {

class FullBacklog {
public:
    FullBacklog() {
        if (!listener_.ok()) return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(listener_.port()));
        inet_pton(AF_INET, listener_.address().c_str(), &addr.sin_addr);
        // A backlog of 0 holds one connection: this one, never accepted.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        filled_ = filler_ >= 0 && ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~FullBacklog() {
        if (filler_ >= 0) ::close(filler_);
    }
    FullBacklog(const FullBacklog&) = delete;
    FullBacklog& operator=(const FullBacklog&) = delete;

    // False when the listener could not be set up.
    bool ready() const { return filled_; }
    const std::string& address() const { return listener_.address(); }
    int port() const { return listener_.port(); }

private:
    LoopbackListener listener_{0};
    int filler_ = -1;
    bool filled_ = false;
};

}  // namespace vt::test

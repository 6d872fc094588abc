// Every socket the process asks for is refused with an errno for as long as
// the object lives, as on a machine out of descriptors, while files and
// pipes still open (taking every descriptor instead starves the sanitizers'
// own checks, which need a pipe). A test executable that uses it links
// sockets_refused.cpp, which stands in for the C library's socket().
#pragma once

#include <cerrno>

namespace vt::test {

class SocketsRefused {
public:
    explicit SocketsRefused(int error = EMFILE);
    ~SocketsRefused();
    SocketsRefused(const SocketsRefused&) = delete;
    SocketsRefused& operator=(const SocketsRefused&) = delete;
};

}  // namespace vt::test

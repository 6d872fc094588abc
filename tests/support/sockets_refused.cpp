#include "sockets_refused.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>

namespace {

std::atomic<int> refusal{0};

}  // namespace

vt::test::SocketsRefused::SocketsRefused(int error) {
    refusal = error;
}

vt::test::SocketsRefused::~SocketsRefused() {
    refusal = 0;
}

// The executable's definition comes before the C library's for every caller
// in the process; it hands on to that one unless a refusal is set.
extern "C" int socket(int domain, int type, int protocol) noexcept {
    if (const int error = refusal.load(); error != 0) {
        errno = error;
        return -1;
    }
    using Socket = int (*)(int, int, int);
    static const auto next = reinterpret_cast<Socket>(dlsym(RTLD_NEXT, "socket"));
    return next(domain, type, protocol);
}

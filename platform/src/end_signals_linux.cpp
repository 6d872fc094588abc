#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/end_signals.h"

namespace vt {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what a signal handler may do below: system calls, no allocation, no lock.

// A TCP connection (IPv4 or IPv6) resets when it is closed.
void ResetWhenClosed(int fd) {
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return;
    int domain = 0;
    length = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 ||
        (domain != AF_INET && domain != AF_INET6))
        return;
    const linger reset{1, 0};
    (void)::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
}

// An entry as getdents64 returns it: the name follows the type.
struct DirectoryEntry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
};
constexpr std::size_t kNameOffset = offsetof(DirectoryEntry, type) + 1;

// The descriptor a name of /proc/self/fd stands for; -1 for "." and "..".
int DescriptorNamed(const char* name) {
    if (*name == '\0') return -1;
    int fd = 0;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') return -1;
        fd = fd * 10 + (*name - '0');
    }
    return fd;
}

void ResetEveryConnectionWhenClosed() {
    const int directory = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        // Without /proc: the descriptors a program of this size holds.
        for (int fd = 0; fd < 4096; ++fd) ResetWhenClosed(fd);
        return;
    }
    alignas(8) char entries[4096];
    for (;;) {
        const long bytes = ::syscall(SYS_getdents64, directory, entries, sizeof entries);
        if (bytes <= 0) break;
        for (long at = 0; at < bytes;) {
            unsigned short length = 0;
            std::memcpy(&length, entries + at + offsetof(DirectoryEntry, length), sizeof length);
            const int fd = DescriptorNamed(entries + at + kNameOffset);
            if (fd >= 0 && fd != directory) ResetWhenClosed(fd);
            if (length == 0) break;
            at += length;
        }
    }
    ::close(directory);
}

void OnEndSignal(int signal) {
    const int savedErrno = errno;
    ResetEveryConnectionWhenClosed();
    // The handler was for once (SA_RESETHAND): the signal, blocked until the
    // handler returns, then ends the process as its default action does.
    (void)::raise(signal);
    errno = savedErrno;
}

}  // namespace

void ResetConnectionsWhenASignalEnds() {
    for (const int signal : kEndSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        (void)::sigaction(signal, &action, nullptr);
    }
}

}  // namespace vt

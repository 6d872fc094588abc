// Where a benchmark that paints shows its windows: an X server of its own
// (Xvfb, 1280 x 1024, 24 bits) when one is installed, as an operator's
// machine paints through a real X server; else Qt's offscreen platform,
// which the benchmark says. VT_BENCH_OFFSCREEN=1 asks for offscreen.
// Make it before the QApplication (and after any fork of a sensor: it
// starts a process of its own).
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vt::bench {

class BenchDisplay {
public:
    BenchDisplay() {
        const char* forced = std::getenv("VT_BENCH_OFFSCREEN");
        if (forced && *forced && std::strcmp(forced, "0") != 0) {
            UseOffscreen("offscreen (VT_BENCH_OFFSCREEN)");
            return;
        }
        const std::string server = FindXvfb();
        if (server.empty()) {
            UseOffscreen("offscreen (Xvfb is not installed)");
            return;
        }
        if (!StartXvfb(server)) {
            UseOffscreen("offscreen (Xvfb did not start)");
            return;
        }
        ::setenv("DISPLAY", display_.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        description_ = "Xvfb " + display_ + " (1280x1024x24)";
    }
    ~BenchDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    BenchDisplay(const BenchDisplay&) = delete;
    BenchDisplay& operator=(const BenchDisplay&) = delete;

    bool isX11() const { return pid_ > 0; }
    // "Xvfb :N (1280x1024x24)" or "offscreen (why)".
    const std::string& description() const { return description_; }
    // The display name for child processes; empty offscreen.
    const std::string& display() const { return display_; }

private:
    static std::string FindXvfb() {
        const char* path = std::getenv("PATH");
        std::string dirs = path && *path ? path : "/usr/bin:/bin";
        for (std::size_t start = 0; start <= dirs.size();) {
            const std::size_t end = dirs.find(':', start);
            const std::string dir =
                dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return {};
    }

    // The server picks a free display and writes its number once it listens.
    bool StartXvfb(const std::string& server) {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // A benchmark that ends without its destructors still ends its server.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(0);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            if (std::FILE* quiet = std::freopen("/dev/null", "w", stderr); !quiet) ::_exit(1);
            // -noreset: the server resets when its last client leaves, and a
            // client connecting meanwhile is refused (the start-up bench
            // kills each run and starts the next at once).
            ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return false;
        }
        std::string number;
        pollfd waiting{fds[0], POLLIN, 0};
        while (::poll(&waiting, 1, 10000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    void UseOffscreen(const char* why) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        description_ = why;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string description_;
};

}  // namespace vt::bench

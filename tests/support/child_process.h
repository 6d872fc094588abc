// A helper program that a test starts, reads the first line of, and stops
// (SIGTERM, then waits; SIGKILL for one that does not end) when it goes out
// of scope.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vt::test {

class ChildProcess {
public:
    // argv[0] is looked up on PATH. The child's standard output is a pipe
    // from which readLine() reads; with Stderr::Joined its standard error
    // goes into the same pipe. `environment` holds "NAME=VALUE" entries
    // added to the child's environment.
    enum class Stderr { Own, Joined };
    explicit ChildProcess(std::vector<std::string> argv, std::vector<std::string> environment = {},
                          Stderr stderrTo = Stderr::Own) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        // Spawned, not forked: a fork marks every page of the caller
        // copy-on-write, and a benchmark that starts children paid a page
        // fault for each page it wrote afterwards.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (stderrTo == Stderr::Joined) posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        // This process's environment, less the names `environment` sets anew.
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            const auto name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const auto& mine : environment) replaced = replaced || mine.rfind(name, 0) == 0;
            if (!replaced) env.push_back(*e);
        }
        for (auto& entry : environment) env.push_back(entry.data());
        env.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = ::fdopen(out[0], "r");
    }
    ~ChildProcess() {
        stop();
        if (out_ != nullptr) std::fclose(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child writes, without its line end; "" at its end.
    std::string readLine() {
        std::string line;
        if (out_ == nullptr) return line;
        for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_))
            line += static_cast<char>(c);
        return line;
    }

    // Sends SIGTERM and returns the exit status (-1 when it did not exit
    // normally). A child still there after kHangLimit is killed: a test that
    // shows a hang must not hang itself.
    int stop() { return stopWith(SIGTERM); }
    int stopWith(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
        const int status = waitWithin(kHangLimit);
        if (status != kStillRunning) return status;
        ::kill(pid_, SIGKILL);
        wait();
        return kStillRunning;
    }

    // The longest a test waits for a child that is to end.
    static constexpr std::chrono::seconds kHangLimit{10};
    static constexpr int kStillRunning = -2;

    // As wait(), but at most `limit`; kStillRunning when the child is still there.
    int waitWithin(std::chrono::milliseconds limit) {
        if (pid_ <= 0) return -1;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_ || (ended < 0 && errno != EINTR)) {
                pid_ = -1;
                endSignal_ = ended > 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return kStillRunning;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Waits for the child to end by itself; its exit status as stop() gives it.
    int wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The signal that ended the child (0: it exited, or has not ended).
    int endSignal() const { return endSignal_; }

private:
    pid_t pid_ = -1;
    int endSignal_ = 0;
    std::FILE* out_ = nullptr;
};

}  // namespace vt::test

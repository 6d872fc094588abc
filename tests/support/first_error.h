// The XML-RPC client's first error line once armed: when it came and what
// it said (the moment the client gave a connection up). Every line still
// goes to standard error.
#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "xmlrpc/XmlRpcUtil.h"

namespace vt::test {

class FirstError : public XmlRpc::XmlRpcErrorHandler {
public:
    using Clock = std::chrono::steady_clock;

    void error(const char* msg) override {
        std::fprintf(stderr, "%s\n", msg);
        std::lock_guard lock(mutex_);
        if (armed_ && at_ == Clock::time_point{}) {
            at_ = Clock::now();
            text_ = msg;
        }
    }
    // From now on: the first line after this call.
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        at_ = {};
        text_.clear();
    }
    // Clock::time_point{} while none came.
    Clock::time_point at() {
        std::lock_guard lock(mutex_);
        return at_;
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    std::mutex mutex_;
    bool armed_ = false;
    Clock::time_point at_{};
    std::string text_;
};

// Milliseconds from `from` to `to`: when the error came, after what.
inline long long msSince(FirstError::Clock::time_point from,
                         FirstError::Clock::time_point to = FirstError::Clock::now()) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace vt::test

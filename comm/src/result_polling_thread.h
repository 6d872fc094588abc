// The thread that asks the sensor for new reading results while a test or
// monitor mode runs, tells the program by a posted event, and then waits
// until it is resumed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/resume_gate.h"
#include "varnis_tarvel/window_target.h"
#include "xmlrpc/XmlRpcValue.h"

namespace dravik {

// How long one "xmlPollResults" may take as a whole: the sensor holds a poll
// 19 s at most, and the limit keeps a margin above that.
inline constexpr double kPollLimitSeconds = 20.0;
// An unbroken run of unusable poll answers that began this many poll limits
// ago counts as a lost connection, however few polls it took: a sensor that
// drips every reply would otherwise keep the monitor silent for five limits.
inline constexpr int kUnusableRunInPollLimits = 2;

class CResultPollingThread {
public:
    // One "xmlPollResults" exchange into reply; true when a well-formed
    // reply came back.
    using PollCall = std::function<bool(XmlRpc::XmlRpcValue& reply)>;
    // on: ends a PollCall in progress on the given thread and refuses its
    // later ones (a stop must not wait for a held poll); off: lifts that
    // once the thread has ended.
    using InterruptCall = std::function<void(std::thread::id poller, bool on)>;
    // Whether someone else waits for the connection; the poller lets them go first.
    using OthersWaiting = std::function<bool()>;

    struct Timing {
        std::chrono::milliseconds firstBackOff{100};
        std::chrono::milliseconds longestBackOff{2000};
        // Polls in a row without a usable answer (not sent, unanswered,
        // unreadable) after which the connection counts as lost.
        int failureLimit = 5;
        // The limit each poll runs under (the connection may scale it); the
        // run of unusable answers is bounded by kUnusableRunInPollLimits of it.
        std::chrono::duration<double> pollLimit{kPollLimitSeconds};
        // After a "no result" answer: short, so that results still come at
        // once, but a sensor that answers at once does not spin the thread.
        std::chrono::milliseconds noResultPause{20};
    };

    CResultPollingThread(VtWindow window, PollCall poll, InterruptCall interrupt, OthersWaiting othersWaiting,
                         Timing timing);
    // Stops and joins.
    ~CResultPollingThread();
    CResultPollingThread(const CResultPollingThread&) = delete;
    CResultPollingThread& operator=(const CResultPollingThread&) = delete;

    // False when the thread could not be created.
    bool Start();
    // Clears the run flag, wakes the thread wherever it waits, ends a poll in
    // flight and joins. Idempotent. Not from the polling thread itself.
    void Stop();
    // Lets a thread that paused after an event poll again. A resume between
    // the event and the pause is kept for it; one at any other time (while
    // the thread polls) has no effect.
    void Resume();

    // True once the thread has left its loop (stopped, or ended by itself).
    bool ended() const { return ended_.load(); }
    // 0 after a stop; 11 when the thread ended itself after reporting the
    // connection lost.
    int exitCode() const { return exitCode_.load(); }

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    // Whether a run of `failures` unusable answers, its first poll begun at
    // `runStart`, counts as a lost connection.
    bool UnusableRunIsLoss(int failures, Clock::time_point runStart) const;
    // Sleeps, but returns false at once when the thread is stopped.
    bool WaitUnlessStopped(std::chrono::milliseconds duration);

    const VtWindow window_;
    const PollCall poll_;
    const InterruptCall interrupt_;
    const OthersWaiting othersWaiting_;
    const Timing timing_;

    std::atomic<bool> run_{false};
    std::atomic<bool> ended_{false};
    std::atomic<int> exitCode_{0};
    vt::ResumeGate gate_;
    std::mutex armMutex_;
    bool armed_ = false;  // an event is posted and its resume not yet given
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    std::mutex threadMutex_;  // Start and Stop one at a time
    std::thread thread_;
};

}  // namespace dravik

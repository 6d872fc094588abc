#include "result_polling_thread.h"

#include <algorithm>
#include <system_error>

#include "dravik/dravik.h"
#include "platform/thread_priority.h"
#include "poll_reply.h"

namespace dravik {

namespace {

// While another thread waits for the connection, give it the turn.
constexpr auto kYieldPause = std::chrono::milliseconds(1);

}  // namespace

CResultPollingThread::CResultPollingThread(VtWindow window, PollCall poll, InterruptCall interrupt,
                                           OthersWaiting othersWaiting, Timing timing)
    : window_(window),
      poll_(std::move(poll)),
      interrupt_(std::move(interrupt)),
      othersWaiting_(std::move(othersWaiting)),
      timing_(timing) {}

CResultPollingThread::~CResultPollingThread() {
    Stop();
}

bool CResultPollingThread::Start() {
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        if (!ended_) return true;
        thread_.join();  // it ended by itself
    }
    run_ = true;
    ended_ = false;
    exitCode_ = 0;
    gate_.reset();
    {
        std::lock_guard arm(armMutex_);
        armed_ = false;
    }
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        run_ = false;
        ended_ = true;
        return false;
    }
    return true;
}

void CResultPollingThread::Stop() {
    std::lock_guard lock(threadMutex_);
    if (!thread_.joinable()) return;
    {
        std::lock_guard stop(stopMutex_);
        run_ = false;
    }
    stopWake_.notify_all();
    gate_.stop();
    const std::thread::id poller = thread_.get_id();
    if (interrupt_) interrupt_(poller, true);
    thread_.join();
    if (interrupt_) interrupt_(poller, false);
}

void CResultPollingThread::Resume() {
    std::lock_guard arm(armMutex_);
    if (!armed_) return;
    armed_ = false;
    gate_.resume();
}

bool CResultPollingThread::WaitUnlessStopped(std::chrono::milliseconds duration) {
    std::unique_lock lock(stopMutex_);
    return !stopWake_.wait_for(lock, duration, [this] { return !run_.load(); });
}

bool CResultPollingThread::UnusableRunIsLoss(int failures, Clock::time_point runStart) const {
    if (failures >= timing_.failureLimit) return true;
    // Timed from the start of the run's first poll: two polls that each ran
    // out their limit make the run, and so does one silent poll that the
    // client sent twice.
    return Clock::now() - runStart >= kUnusableRunInPollLimits * timing_.pollLimit;
}

void CResultPollingThread::Run() {
    vt::setCurrentThreadIdlePriority();
    auto backOff = timing_.firstBackOff;
    int failures = 0;
    Clock::time_point runStart;
    while (run_) {
        while (othersWaiting_ && othersWaiting_() && run_) WaitUnlessStopped(kYieldPause);
        if (!run_) break;

        const Clock::time_point pollStart = Clock::now();
        XmlRpc::XmlRpcValue reply;
        const bool answered = poll_(reply);
        if (!run_) break;  // a stop may have cut the call short

        const PollStep step = ClassifyPollReply(answered, reply);
        if (step.action != PollStep::Action::Unusable) failures = 0;
        if (step.action != PollStep::Action::BackOff && step.action != PollStep::Action::Unusable)
            backOff = timing_.firstBackOff;
        switch (step.action) {
            case PollStep::Action::PollAgain:
                break;
            case PollStep::Action::NoResult:
                WaitUnlessStopped(timing_.noResultPause);
                break;
            case PollStep::Action::Notify: {
                // Armed before the post: the program may resume before we pause.
                std::lock_guard arm(armMutex_);
                armed_ = true;
            }
                vt_post_message(window_, WM_SENSORNOTIFY, step.wParam, 0);
                // Returns false only when stopped; the loop test then ends the thread.
                gate_.pause();
                break;
            case PollStep::Action::Unusable:
                // Never an end without a word: a sensor that answers the
                // heartbeat but not the polls would leave the program waiting
                // for readings that never come. Each answer is told as it
                // comes, so the program can say why the readings stopped. A
                // sensor gone silent is usually reported by the heartbeat first.
                if (failures++ == 0) runStart = pollStart;
                vt_post_message(window_, WM_SENSORNOTIFY, SN_POLL_UNUSABLE, failures);
                if (UnusableRunIsLoss(failures, runStart)) {
                    vt_post_message(window_, WM_SENSORNOTIFY, SN_CONNECTION_LOST, 0);
                    exitCode_ = COMM_NO_REPLY;
                    run_ = false;
                    break;
                }
                [[fallthrough]];
            case PollStep::Action::BackOff:
                WaitUnlessStopped(backOff);
                backOff = std::min(backOff * 2, timing_.longestBackOff);
                break;
        }
    }
    ended_ = true;
}

}  // namespace dravik

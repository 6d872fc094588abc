// The polling thread on its own, fed by a scripted poll: what each reply
// makes it do, that it waits after an event until resumed (an early resume
// included), that failures back off and are each told, when a run of them
// is a lost connection, and that a stop ends a held poll.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dravik/dravik.h"
#include "poll_reply.h"
#include "recording_target.h"
#include "result_polling_thread.h"
#include "xmlrpc/array_of.h"

using namespace std::chrono_literals;
using dravik::CResultPollingThread;
using dravik::PollStep;
using vt::test::arrayOf;
using XmlRpc::XmlRpcValue;

namespace {

struct ReplyCase {
    const char* name;
    bool sent;
    XmlRpcValue value;
    PollStep::Action action;
    unsigned wParam;
};

class PollReplyTable : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(PollReplyTable, GivesItsEventOrBackOff) {
    const ReplyCase& c = GetParam();
    const PollStep step = dravik::ClassifyPollReply(c.sent, c.value);
    EXPECT_EQ(step.action, c.action);
    EXPECT_EQ(step.wParam, c.wParam);
}

using A = PollStep::Action;

XmlRpcValue faultReply() {
    XmlRpcValue fault;
    fault["faultCode"] = 4;
    fault["faultString"] = "busy";
    return fault;
}

// A call that failed leaves what it was given: it must not pass for a refusal.
XmlRpcValue untouched() {
    return arrayOf({-1, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PollReplyTable,
    ::testing::Values(ReplyCase{"kind1", true, arrayOf({0, 1}), A::Notify, SN_POLL_RESULT_1},
                      ReplyCase{"kind2", true, arrayOf({0, 2}), A::Notify, SN_POLL_RESULT_2},
                      ReplyCase{"kind3", true, arrayOf({0, 3}), A::Notify, SN_POLL_RESULT_3},
                      ReplyCase{"nothingNew", true, arrayOf({0, 0}), A::PollAgain, 0},
                      ReplyCase{"unknownKind", true, arrayOf({0, 7}), A::Notify, SN_CONNECTION_LOST},
                      ReplyCase{"negativeKind", true, arrayOf({0, -1}), A::Notify, SN_CONNECTION_LOST},
                      ReplyCase{"noResultStatus", true, arrayOf({-7050, 1}), A::NoResult, 0},
                      ReplyCase{"noResultFirst", true, arrayOf({-7099, 0}), A::NoResult, 0},
                      ReplyCase{"noResultLast", true, arrayOf({-7001, 0}), A::NoResult, 0},
                      ReplyCase{"noResultAlone", true, arrayOf({-7050}), A::NoResult, 0},
                      ReplyCase{"justAboveNoResult", true, arrayOf({-7000, 1}), A::BackOff, 0},
                      ReplyCase{"justBelowNoResult", true, arrayOf({-7100, 1}), A::BackOff, 0},
                      ReplyCase{"sensorError", true, arrayOf({-120, 2}), A::BackOff, 0},
                      ReplyCase{"sensorErrorAlone", true, arrayOf({-120}), A::BackOff, 0},
                      ReplyCase{"statusOnly", true, arrayOf({0}), A::Unusable, 0},
                      ReplyCase{"kindIsText", true, arrayOf({0, "2"}), A::Unusable, 0},
                      ReplyCase{"statusIsText", true, arrayOf({"0", 2}), A::Unusable, 0},
                      ReplyCase{"notAnArray", true, XmlRpcValue(2), A::Unusable, 0},
                      ReplyCase{"fault", true, faultReply(), A::Unusable, 0},
                      ReplyCase{"emptyArray", true, arrayOf({}), A::Unusable, 0},
                      ReplyCase{"noReply", false, XmlRpcValue(), A::Unusable, 0},
                      ReplyCase{"notSent", false, untouched(), A::Unusable, 0},
                      ReplyCase{"unreadable", false, XmlRpcValue(), A::Unusable, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A sensor whose poll replies come from a queue; an empty queue holds the
// poll until a reply is queued or the call is interrupted.
class ScriptedSensor {
public:
    void push(XmlRpcValue value, bool ok = true) {
        {
            std::lock_guard lock(mutex_);
            replies_.push_back({std::move(value), ok});
        }
        changed_.notify_all();
    }

    bool poll(XmlRpcValue& out) {
        std::unique_lock lock(mutex_);
        ++polls_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !replies_.empty() || interrupted_; });
        if (interrupted_) {
            interrupted_ = false;
            out = XmlRpcValue();
            return false;
        }
        auto [value, ok] = std::move(replies_.front());
        replies_.pop_front();
        out = std::move(value);
        return ok;
    }

    void interrupt() {
        {
            std::lock_guard lock(mutex_);
            interrupted_ = true;
        }
        changed_.notify_all();
    }

    int polls() const {
        std::lock_guard lock(mutex_);
        return polls_;
    }
    bool waitForPolls(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return polls_ >= n; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<XmlRpcValue, bool>> replies_;
    bool interrupted_ = false;
    int polls_ = 0;
};

CResultPollingThread::Timing quickTiming() {
    CResultPollingThread::Timing timing;
    timing.firstBackOff = 1ms;
    timing.longestBackOff = 4ms;
    timing.failureLimit = 3;
    return timing;
}

class PollingThreadTest : public ::testing::Test {
protected:
    // Declared before the thread, which uses them until it is joined.
    vt::test::RecordingTarget window;
    ScriptedSensor sensor;
    CResultPollingThread thread{window.window(), [this](XmlRpcValue& r) { return sensor.poll(r); },
                                [this](std::thread::id, bool on) {
                                    if (on) sensor.interrupt();
                                },
                                nullptr, quickTiming()};

    std::size_t events(unsigned wParam) const {
        std::size_t n = 0;
        for (const auto& m : window.messages())
            n += (m.message == WM_SENSORNOTIFY && m.wParam == wParam) ? 1 : 0;
        return n;
    }
};

// What the thread said, in order: each event's wParam and lParam.
using Said = std::vector<std::pair<uintptr_t, intptr_t>>;
Said saidTo(const vt::test::RecordingTarget& target) {
    Said said;
    for (const auto& m : target.messages())
        if (m.message == WM_SENSORNOTIFY) said.emplace_back(m.wParam, m.lParam);
    return said;
}
std::pair<uintptr_t, intptr_t> unusable(int inARow) {
    return {SN_POLL_UNUSABLE, inARow};
}
// A run of n unusable answers as told: 1, 2, ..., n in a row.
Said unusableRun(int n) {
    Said run;
    for (int i = 1; i <= n; ++i) run.push_back(unusable(i));
    return run;
}
const std::pair<uintptr_t, intptr_t> kLost{SN_CONNECTION_LOST, 0};
bool waitForEvent(vt::test::RecordingTarget& target, unsigned wParam) {
    return target.waitFor(
        [wParam](const auto& messages) {
            return std::any_of(messages.begin(), messages.end(),
                               [&](const auto& m) { return m.wParam == wParam; });
        },
        20s);
}

TEST_F(PollingThreadTest, AnEventIsPostedOnceAndTheThreadWaitsUntilResumed) {
    ASSERT_TRUE(thread.Start());
    sensor.push(arrayOf({0, 2}));
    ASSERT_TRUE(window.waitForCount(1, 20s));
    EXPECT_EQ(events(SN_POLL_RESULT_2), 1u);
    // Paused: the next reply stays unasked.
    sensor.push(arrayOf({0, 3}));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sensor.polls(), 1);
    EXPECT_EQ(window.count(), 1u);

    thread.Resume();
    ASSERT_TRUE(window.waitForCount(2, 20s));
    EXPECT_EQ(events(SN_POLL_RESULT_3), 1u);
    thread.Stop();
    EXPECT_TRUE(thread.ended());
    EXPECT_EQ(thread.exitCode(), COMM_OK);
}

// The getters' "no result" paths and the commands that release a result
// resume whenever they run; only the resume that answers an event counts.
TEST_F(PollingThreadTest, AResumeWhileThePollIsHeldHasNoEffect) {
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(sensor.waitForPolls(1));  // held: nothing queued
    thread.Resume();
    sensor.push(arrayOf({0, 2}));
    ASSERT_TRUE(window.waitForCount(1, 20s));
    sensor.push(arrayOf({0, 3}));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sensor.polls(), 1);
    EXPECT_EQ(window.count(), 1u);

    thread.Resume();  // the event's own resume
    ASSERT_TRUE(window.waitForCount(2, 20s));
    EXPECT_EQ(events(SN_POLL_RESULT_3), 1u);
}

TEST_F(PollingThreadTest, AnUnknownKindIsReportedAsConnectionLost) {
    ASSERT_TRUE(thread.Start());
    sensor.push(arrayOf({0, 7}));
    ASSERT_TRUE(window.waitForCount(1, 20s));
    EXPECT_EQ(events(SN_CONNECTION_LOST), 1u);
}

TEST_F(PollingThreadTest, NothingNewAndRefusalsPostNothingAndPollAgain) {
    ASSERT_TRUE(thread.Start());
    sensor.push(arrayOf({0, 0}));
    sensor.push(arrayOf({-7050, 1}));
    sensor.push(arrayOf({0, "x"}));  // unusable: told, and asked again
    sensor.push(arrayOf({0, 1}));
    ASSERT_TRUE(waitForEvent(window, SN_POLL_RESULT_1));
    EXPECT_EQ(saidTo(window), (Said{unusable(1), {SN_POLL_RESULT_1, 0}}));
    EXPECT_EQ(sensor.polls(), 4);
}

// A sensor that says "no result" at once is asked again soon, not after a
// growing back-off; a refusal still backs off.
TEST(PollingThreadTiming, NoResultAnswersPollAgainSoonButRefusalsBackOff) {
    CResultPollingThread::Timing timing;
    timing.firstBackOff = 30s;
    timing.longestBackOff = 30s;
    timing.noResultPause = 1ms;
    vt::test::RecordingTarget window;
    ScriptedSensor sensor;
    CResultPollingThread thread{window.window(), [&](XmlRpcValue& r) { return sensor.poll(r); },
                                [&](std::thread::id, bool on) {
                                    if (on) sensor.interrupt();
                                },
                                nullptr, timing};
    ASSERT_TRUE(thread.Start());
    for (int i = 0; i < 5; ++i) sensor.push(arrayOf({-7001 - i * 20, 0}));
    sensor.push(arrayOf({0, 1}));
    ASSERT_TRUE(window.waitForCount(1, 10s));
    EXPECT_EQ(sensor.polls(), 6);

    thread.Resume();
    sensor.push(arrayOf({-120, 0}));
    sensor.push(arrayOf({0, 2}));
    ASSERT_TRUE(sensor.waitForPolls(7));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sensor.polls(), 7);  // still waiting out the back-off
    EXPECT_EQ(window.count(), 1u);
    thread.Stop();  // ends the back-off at once
    EXPECT_TRUE(thread.ended());
}

// A poll that brought nothing usable back (no answer, bytes that are no
// reply, a fault) is asked again after a pause: the sensor may answer the
// next one, and the readings go on.
TEST_F(PollingThreadTest, APollWithoutAUsableAnswerIsAskedAgainAndTheReadingsGoOn) {
    ASSERT_TRUE(thread.Start());
    sensor.push(XmlRpcValue(), false);
    sensor.push(faultReply());
    sensor.push(arrayOf({0, 2}));
    ASSERT_TRUE(waitForEvent(window, SN_POLL_RESULT_2));
    EXPECT_EQ(saidTo(window), (Said{unusable(1), unusable(2), {SN_POLL_RESULT_2, 0}}));
    EXPECT_EQ(sensor.polls(), 3);
    EXPECT_FALSE(thread.ended());
}

// Every poll without a usable answer, whatever the kind: each is told as it
// comes, then the connection is reported lost once and the thread ends, so
// the program never waits in silence for readings.
TEST_F(PollingThreadTest, PollsWithoutAUsableAnswerInARowReportALostConnection) {
    ASSERT_TRUE(thread.Start());
    sensor.push(untouched(), false);       // not sent
    sensor.push(XmlRpcValue(), false);     // no answer, or none that could be read
    sensor.push(arrayOf({0, "2"}), true);  // no [status, kind]
    ASSERT_TRUE(waitForEvent(window, SN_CONNECTION_LOST));
    for (int i = 0; i < 2000 && !thread.ended(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(thread.ended());
    EXPECT_EQ(thread.exitCode(), COMM_NO_REPLY);
    EXPECT_EQ(sensor.polls(), 3);
    EXPECT_EQ(saidTo(window), (Said{unusable(1), unusable(2), unusable(3), kLost}));
}

TEST_F(PollingThreadTest, AUsableAnswerClearsTheFailureCount) {
    ASSERT_TRUE(thread.Start());
    for (int round = 0; round < 3; ++round) {
        sensor.push(XmlRpcValue(), false);
        sensor.push(untouched(), false);
        sensor.push(arrayOf({-120, 0}));  // the sensor's own refusal is an answer
    }
    sensor.push(arrayOf({0, 2}));
    ASSERT_TRUE(waitForEvent(window, SN_POLL_RESULT_2));
    const Said round = unusableRun(2);
    Said expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), round.begin(), round.end());
    expected.emplace_back(SN_POLL_RESULT_2, 0);
    EXPECT_EQ(saidTo(window), expected);
}

// A run of unusable answers is a lost connection after five of them, or
// once it began two poll limits ago, whichever comes first: a sensor that
// drips every reply to the poll's limit is told lost after two polls, not
// five. The count is the thread's own (five); each test sets the limit.
class UnusableRun : public ::testing::Test {
protected:
    // Declared before the thread, which uses them until it is joined.
    vt::test::RecordingTarget window;
    ScriptedSensor sensor;
    std::unique_ptr<CResultPollingThread> thread;

    void Start(std::chrono::milliseconds pollLimit) {
        CResultPollingThread::Timing timing;
        timing.firstBackOff = 1ms;
        timing.longestBackOff = 4ms;
        timing.pollLimit = pollLimit;
        thread = std::make_unique<CResultPollingThread>(
            window.window(), [this](XmlRpcValue& r) { return sensor.poll(r); },
            [this](std::thread::id, bool on) {
                if (on) sensor.interrupt();
            },
            nullptr, timing);
        ASSERT_TRUE(thread->Start());
    }
    // Poll number `poll` held for `held`, then answered.
    void AnswerAfter(int poll, std::chrono::milliseconds held, XmlRpcValue answer, bool ok) {
        ASSERT_TRUE(sensor.waitForPolls(poll));
        std::this_thread::sleep_for(held);
        sensor.push(std::move(answer), ok);
    }
    bool Ended() {
        for (int i = 0; i < 2000 && !thread->ended(); ++i) std::this_thread::sleep_for(10ms);
        return thread->ended();
    }

    // Polls that fail at once never span the bound here: only the count ends their run.
    static constexpr std::chrono::milliseconds kLongLimit = 60s;
    // Long beside the thread's own steps, so that a poll answered at once, or
    // after one limit, ends well inside the bound (2 s) even under load;
    // short enough for a quick test.
    static constexpr std::chrono::milliseconds kShortLimit = 1s;
};

TEST_F(UnusableRun, FastFailuresStillNeedFive) {
    ASSERT_NO_FATAL_FAILURE(Start(kLongLimit));
    for (int i = 0; i < 4; ++i) sensor.push(XmlRpcValue(), false);
    sensor.push(arrayOf({0, 2}));
    ASSERT_TRUE(waitForEvent(window, SN_POLL_RESULT_2));
    thread->Resume();
    for (int i = 0; i < 5; ++i) sensor.push(XmlRpcValue(), false);
    ASSERT_TRUE(waitForEvent(window, SN_CONNECTION_LOST));
    ASSERT_TRUE(Ended());
    EXPECT_EQ(thread->exitCode(), COMM_NO_REPLY);
    Said expected = unusableRun(4);
    expected.emplace_back(SN_POLL_RESULT_2, 0);
    const Said second = unusableRun(5);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.push_back(kLost);
    EXPECT_EQ(saidTo(window), expected);
}

// Two polls that each run out their limit, as replies that drip do: the
// run is timed from the first poll's start, so the loss is told at the end
// of the second, with two of five.
TEST_F(UnusableRun, ARunThatSpansTwoPollLimitsIsALossWithFewerThanFive) {
    ASSERT_NO_FATAL_FAILURE(Start(kShortLimit));
    ASSERT_NO_FATAL_FAILURE(AnswerAfter(1, kShortLimit, XmlRpcValue(), false));
    ASSERT_TRUE(waitForEvent(window, SN_POLL_UNUSABLE));
    ASSERT_NO_FATAL_FAILURE(AnswerAfter(2, kShortLimit, XmlRpcValue(), false));
    ASSERT_TRUE(waitForEvent(window, SN_CONNECTION_LOST));
    ASSERT_TRUE(Ended());
    EXPECT_EQ(thread->exitCode(), COMM_NO_REPLY);
    EXPECT_EQ(saidTo(window), (Said{unusable(1), unusable(2), kLost}));
    EXPECT_EQ(sensor.polls(), 2);
}

// A usable answer between two unusable ones starts the run again: its time
// as well as its count. A nothing-new answer and a refusal of the sensor's
// own each count as usable.
struct BreakCase {
    const char* name;
    XmlRpcValue usable;
};
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class UnusableRunBroken : public UnusableRun, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(UnusableRunBroken, AUsableAnswerInBetweenStartsTheRunAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(kShortLimit));
    sensor.push(XmlRpcValue(), false);
    // Held past the bound of the run begun before it.
    ASSERT_NO_FATAL_FAILURE(AnswerAfter(2, 2 * kShortLimit, GetParam().usable, true));
    ASSERT_TRUE(sensor.waitForPolls(3));
    sensor.push(XmlRpcValue(), false);
    sensor.push(arrayOf({0, 3}));
    ASSERT_TRUE(waitForEvent(window, SN_POLL_RESULT_3));
    EXPECT_EQ(saidTo(window), (Said{unusable(1), unusable(1), {SN_POLL_RESULT_3, 0}}));
    EXPECT_FALSE(thread->ended());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnusableRunBroken,
                         ::testing::Values(BreakCase{"nothingNew", arrayOf({0, 0})},
                                           BreakCase{"sensorRefusal", arrayOf({-120, 0})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollingThreadTest, StopEndsAHeldPollAndJoins) {
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(sensor.waitForPolls(1));  // held: nothing queued
    thread.Stop();
    EXPECT_TRUE(thread.ended());
    EXPECT_EQ(window.count(), 0u);
}

TEST_F(PollingThreadTest, StopWakesAThreadThatWaitsForAResume) {
    ASSERT_TRUE(thread.Start());
    sensor.push(arrayOf({0, 1}));
    ASSERT_TRUE(window.waitForCount(1, 20s));
    thread.Stop();
    EXPECT_TRUE(thread.ended());
    EXPECT_EQ(sensor.polls(), 1);
}

// The program resumes as soon as it has the event, often before the thread
// has paused: that resume must not be lost.
TEST(PollingThreadRace, AResumeRightAfterTheEventIsNeverLost) {
    constexpr int kCycles = 10000;
    std::atomic<int> polls{0};
    std::mutex mutex;
    std::condition_variable posted;
    int events = 0;
    VtWindowTarget target{};
    struct Context {
        std::mutex* mutex;
        std::condition_variable* posted;
        int* events;
    } context{&mutex, &posted, &events};
    vt_target_init(
        &target,
        [](void* c, unsigned, uintptr_t, intptr_t, VtPayloadDeleter) {
            auto* ctx = static_cast<Context*>(c);
            {
                std::lock_guard lock(*ctx->mutex);
                ++*ctx->events;
            }
            ctx->posted->notify_all();
        },
        &context);
    CResultPollingThread thread(
        &target,
        [&](XmlRpcValue& r) {
            ++polls;
            r = arrayOf({0, 2});
            return true;
        },
        nullptr, nullptr, quickTiming());
    ASSERT_TRUE(thread.Start());
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(posted.wait_for(lock, 20s, [&] { return events >= cycle; }))
            << "stalled at cycle " << cycle;
        lock.unlock();
        thread.Resume();
    }
    thread.Stop();
    vt_target_close(&target);
    EXPECT_GE(events, kCycles);
    EXPECT_LE(events, kCycles + 1);
}

}  // namespace

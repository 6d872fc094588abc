/*
 * Starts, stops and resumes the session's polling thread held in state.polling. pollingMutex
 * serializes start and stop as a whole, while state.mutex guards only the short reads and swaps of
 * connection, window and thread pointer. The thread gets three callbacks that each hold the
 * connection: a poll that runs xmlPollResults under resultSection, an interrupt of the poller's
 * call, and a test whether other callers wait for the connection or the section.
 */
#include "result_polling.h"

#include <new>

namespace dravik {

using XmlRpc::XmlRpcValue;

int StartPollingThread(LibraryState& state, const std::shared_ptr<XmlRpcClientTimeout>& connection) {
    std::lock_guard polling(state.pollingMutex);
    std::shared_ptr<CResultPollingThread> old;
    VtWindow window = nullptr;
    {
        std::lock_guard lock(state.mutex);
        // A connection that was replaced or dropped since the caller got it is refused before the
        // old thread is touched.
        if (!connection || state.connection != connection) return COMM_NOT_CONNECTED;
        old = std::move(state.polling);
        window = state.window;
    }
    // The old thread is stopped before the new one is made, and state.polling is already emptied,
    // so at most one runs.
    if (old) old->Stop();

    std::recursive_mutex& section = state.resultSection;
    std::atomic<int>& sectionWaiting = state.resultSectionWaiting;
    // The thread holds the connection; a session that ends stops the thread first.
    auto poll = [connection, &section](XmlRpcValue& reply) {
        // Each poll holds resultSection, so it never overlaps other holders of that section.
        std::lock_guard lock(section);
        return connection->execute("xmlPollResults", XmlRpcValue(), reply, kPollLimitSeconds);
    };
    auto interrupt = [connection](std::thread::id poller, bool on) {
        if (on)
            connection->interruptCallOf(poller);
        else
            connection->endInterruptOf(poller);
    };
    auto othersWaiting = [connection, &sectionWaiting] {
        return connection->callersWaiting() || sectionWaiting.load() > 0;
    };
    // The run of unusable answers is timed against the limit the polls really get.
    CResultPollingThread::Timing timing;
    timing.pollLimit *= connection->limitScale();
    std::shared_ptr<CResultPollingThread> thread;
    try {
        thread = std::make_shared<CResultPollingThread>(window, poll, interrupt, othersWaiting, timing);
    } catch (const std::bad_alloc&) {
        return COMM_NOT_CONNECTED;
    }
    if (!thread->Start()) return COMM_NOT_CONNECTED;
    std::lock_guard lock(state.mutex);
    // The thread is published only after Start succeeded.
    state.polling = std::move(thread);
    return COMM_OK;
}

void StopPollingThread(LibraryState& state) {
    std::lock_guard polling(state.pollingMutex);
    std::shared_ptr<CResultPollingThread> thread;
    {
        std::lock_guard lock(state.mutex);
        thread = std::move(state.polling);
    }
    // Stop runs outside state.mutex. Afterwards state.polling is empty, so ResumePolling returns
    // COMM_NO_POLLING_THREAD.
    if (thread) thread->Stop();
}

int ResumePolling(LibraryState& state) {
    std::shared_ptr<CResultPollingThread> thread;
    {
        std::lock_guard lock(state.mutex);
        // The copied shared_ptr keeps the thread alive through Resume even if a concurrent stop
        // clears state.polling.
        thread = state.polling;
    }
    if (!thread) return COMM_NO_POLLING_THREAD;
    thread->Resume();
    return COMM_OK;
}

}  // namespace dravik

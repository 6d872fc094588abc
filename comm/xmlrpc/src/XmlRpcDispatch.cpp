/*
 * Runs a poll loop over registered sources, calls each source's handleEvent for the events its
 * mask asks for, and keeps or finishes the source according to the mask the handler returns.
 * work() copies the list into a pollfd array on each pass. It then waits until the earliest of the
 * silence limit, the deadline and the next periodic look, and dispatches what the wait reported.
 * It returns a result code when the list empties, the wait fails, the deadline or silence limit
 * passes, or exit() is seen. Handlers, finish() and lookAtSources() all edit sources_ while the
 * loop runs, so each step looks the source up again, and clear() called during work() only sets a
 * flag that is acted on after the pass.
 */
#include "xmlrpc/XmlRpcDispatch.h"

#include <poll.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

#include "xmlrpc/XmlRpcSource.h"
#include "xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {

namespace {

// Seconds on the steady clock as a double, so wall-clock changes never move a limit; only
// differences between two calls mean anything.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Maps the dispatcher's mask bits to poll request flags; a mask with none of the three bits asks
// poll for nothing but still gets errors and hang-ups back.
short pollEvents(unsigned mask) {
    short events = 0;
    if (mask & XmlRpcDispatch::ReadableEvent) events |= POLLIN;
    if (mask & XmlRpcDispatch::WritableEvent) events |= POLLOUT;
    if (mask & XmlRpcDispatch::Exception) events |= POLLPRI;
    return events;
}

// An error or hang-up goes to the exception handler when the source asked
// for one; otherwise the next read or write finds it.
unsigned dispatchEvents(short revents, unsigned mask) {
    unsigned events = 0;
    // POLLERR and POLLNVAL are reported even when not requested, so they are folded in here
    // whatever the mask holds.
    const bool failed = (revents & (POLLERR | POLLNVAL)) != 0;
    if ((revents & (POLLIN | POLLHUP)) || (failed && !(mask & XmlRpcDispatch::Exception)))
        events |= XmlRpcDispatch::ReadableEvent;
    if ((revents & POLLOUT) || (failed && !(mask & XmlRpcDispatch::Exception)))
        events |= XmlRpcDispatch::WritableEvent;
    // Example: revents POLLERR with mask Readable|Writable gives Readable|Writable|Exception here,
    // and the masking below drops Exception; with Exception in the mask, only Exception survives.
    if ((revents & POLLPRI) || failed) events |= XmlRpcDispatch::Exception;
    return events & mask;
}

}  // namespace

XmlRpcDispatch::~XmlRpcDispatch() = default;

// Adding a source already present only replaces its mask, so a source is never polled twice.
void XmlRpcDispatch::addSource(XmlRpcSource* source, unsigned eventMask) {
    for (auto& s : sources_)
        if (s.source == source) {
            s.mask = eventMask;
            return;
        }
    sources_.push_back({source, eventMask});
}

void XmlRpcDispatch::removeSource(XmlRpcSource* source) {
    sources_.remove_if([source](const MonitoredSource& s) { return s.source == source; });
}

// Does nothing for a source that is not registered; with duplicates impossible, at most one entry
// changes.
void XmlRpcDispatch::setSourceEvents(XmlRpcSource* source, unsigned eventMask) {
    for (auto& s : sources_)
        if (s.source == source) s.mask = eventMask;
}

int XmlRpcDispatch::work() {
    inWork_ = true;
    // Stays kNoSources when the list is empty at entry or empties during the loop.
    int result = kNoSources;
    std::vector<pollfd> fds;
    std::vector<MonitoredSource> pass;
    // The silence limit counts from the last socket event, not from the
    // last wake-up: a look at the sources resets nothing.
    double lastEvent = now();
    // A negative lookInterval_ disables periodic looks; -1 is the "no time" marker used for every
    // limit here.
    double nextLook = lookInterval_ < 0.0 ? -1.0 : lastEvent + lookInterval_;
    while (!sources_.empty()) {
        double t = now();
        if (deadline_ >= 0.0 && t >= deadline_) {
            result = kDeadline;
            break;
        }
        // Recomputed each pass because lastEvent moves; example: timeLimit_ 30 and the last event
        // at t=100 give endTime_ 130.
        endTime_ = timeLimit_ < 0.0 ? -1.0 : lastEvent + timeLimit_;
        // Earliest of the set limits; example: endTime_ 130, deadline_ -1, nextLook 105 gives wake
        // 105; all negative leaves -1, an unbounded wait.
        double wake = -1.0;
        for (double at : {endTime_, deadline_, nextLook})
            if (at >= 0.0 && (wake < 0.0 || at < wake)) wake = at;

        // fds[i] must describe pass[i], and handlers may add or drop sources, so the pass works
        // from this snapshot.
        pass.assign(sources_.begin(), sources_.end());
        fds.clear();
        for (const auto& s : pass) fds.push_back({s.source->getfd(), pollEvents(s.mask), 0});

        int waitMs = -1;
        // Rounded up so the wait never ends just before the limit and spins; 0.4 ms left gives 1
        // ms, and the result is capped at INT_MAX.
        if (wake >= 0.0)
            waitMs = static_cast<int>(std::min(std::ceil(std::max(wake - t, 0.0) * 1000.0), 2147483647.0));
        int n = ::poll(fds.data(), fds.size(), waitMs);
        if (n < 0) {
            // A signal only interrupted the wait; the limits are checked again on the next pass.
            if (errno == EINTR) continue;
            XmlRpcUtil::error("Error in XmlRpcDispatch::work: error in select (%d).", errno);
            result = kWaitError;
            break;
        }
        if (n == 0) {
            // exit() sets endTime_ to zero, and each pass recomputes endTime_ before waiting, so
            // the zero is seen here when exit() runs during a wait that ends with no event.
            if (endTime_ == 0.0) {
                result = kExited;
                break;
            }
            t = now();
            // When the deadline comes before the silence limit and has also passed, the deadline
            // is the reason reported; example: deadline 4.0, endTime 5.0, now 5.1 skips kSilence
            // and the loop's test returns kDeadline.
            const bool deadlineFirst = deadline_ >= 0.0 && (endTime_ < 0.0 || deadline_ < endTime_);
            if (endTime_ >= 0.0 && t >= endTime_ && !(deadlineFirst && t >= deadline_)) {
                result = kSilence;
                break;
            }
            if (nextLook >= 0.0 && t >= nextLook) {
                lookAtSources();
                // The next look counts from this one, so a late wake does not bring a burst of
                // looks.
                nextLook = t + lookInterval_;
            }
            continue;  // the loop's test reports the deadline
        }
        // Any reported event restarts the silence limit.
        lastEvent = now();

        for (std::size_t i = 0; i < pass.size(); ++i) {
            XmlRpcSource* src = pass[i].source;
            // An earlier handler of this pass may have dropped this source.
            auto it = std::find_if(sources_.begin(), sources_.end(),
                                   [src](const MonitoredSource& s) { return s.source == src; });
            if (it == sources_.end()) continue;
            // Uses the mask as it is now, since an earlier handler may have changed it after fds
            // was built.
            unsigned events = dispatchEvents(fds[i].revents, it->mask);
            if (events == 0) continue;
            unsigned newMask = 0;
            // Exceptions first: a refused connect is reported as such, not as a write error.
            for (unsigned bit : {unsigned(Exception), unsigned(ReadableEvent), unsigned(WritableEvent)}) {
                if (!(events & bit)) continue;
                // The handler returns the mask it still wants; zero stops the remaining bits for
                // this source.
                newMask = src->handleEvent(bit);
                if (newMask == 0) break;
            }
            // A handler that returns zero ends the source: it leaves the list, and is closed
            // unless it asked to stay open.
            if (newMask == 0)
                finish(src);
            else
                setSourceEvents(src, newMask);
        }

        if (doClear_) {
            // The list is moved out first so the close() calls see it empty and cannot disturb
            // this loop.
            auto closing = std::move(sources_);
            sources_.clear();
            for (auto& s : closing) s.source->close();
            doClear_ = false;
        }
        // Sockets that keep the wait busy still get their look when it is due.
        if (nextLook >= 0.0 && now() >= nextLook) {
            lookAtSources();
            nextLook = now() + lookInterval_;
        }
    }
    inWork_ = false;
    return result;
}

// No-op for a source already gone, so a source finished twice in one pass is closed at most once.
void XmlRpcDispatch::finish(XmlRpcSource* source) {
    auto it = std::find_if(sources_.begin(), sources_.end(),
                           [source](const MonitoredSource& s) { return s.source == source; });
    if (it == sources_.end()) return;
    sources_.erase(it);
    if (!source->getKeepOpen()) source->close();
}

void XmlRpcDispatch::lookAtSources() {
    // finish() removes entries while the looks run, so the pointers are copied first.
    std::vector<XmlRpcSource*> looking;
    for (const auto& s : sources_) looking.push_back(s.source);
    for (XmlRpcSource* source : looking)
        if (!source->look()) finish(source);
}

void XmlRpcDispatch::setDeadline(double secondsFromNow) {
    // A negative argument clears the deadline; otherwise it becomes an absolute time on the same
    // clock work() uses.
    deadline_ = secondsFromNow < 0.0 ? -1.0 : now() + secondsFromNow;
}

void XmlRpcDispatch::exit() {
    endTime_ = 0.0;
}

void XmlRpcDispatch::clear() {
    // Inside work() the sources are still being iterated, so they are closed after the current
    // pass instead.
    if (inWork_) {
        doClear_ = true;
        return;
    }
    auto closing = std::move(sources_);
    sources_.clear();
    for (auto& s : closing) s.source->close();
}

}  // namespace XmlRpc

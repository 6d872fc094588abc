/*
 * Simulates a code reader's results. Readings come from three places: sensor triggers, a periodic
 * rate thread that reads only in states that read on their own, and explicit decodes. Each reading
 * is stored both in a bounded history and as the latest. Clients poll for a new reading, lock one
 * (the latest or one by number), fetch its result, code result, quality or picture from that
 * locked copy, then unlock. The model's own state is guarded by mutex_; readingTaken_ wakes
 * waiting polls, and rateWake_ together with rateGeneration_ ends the rate loop. Setters override
 * the code type, numbering and code counts of later readings, and the text of the next one only.
 */
#include "sim/reading_model.h"

#include <algorithm>

#include "reading_replies.h"
#include "sim/parameter_shapes.h"
#include "sim/status_reply.h"
#include "sim/thread_start.h"

namespace vt::sim {

namespace {

using XmlRpc::XmlRpcValue;

// What a poll reports for a reading taken in this state; 0 for states that take none.
int kindFor(int state) {
    // The kind becomes reading.kind and is what poll puts in reply[1]; a 0 makes takeReading
    // record nothing.
    switch (state) {
        case 6:
            return 1;
        case 7:
            return 2;
        case 2:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

// Triggered readings pass false, so they do not add to the sensor's total and good reading counts.
ReadingModel::ReadingModel(SensorModel& sensor) : sensor_(sensor) {
    sensor_.setTriggerListener([this] { takeReading(false); });
}

ReadingModel::~ReadingModel() {
    // The listener is detached first so no trigger records into a model being destroyed;
    // setRate(0) then joins the rate thread, and shutdown wakes any waiting poll.
    sensor_.setTriggerListener(nullptr);
    setRate(std::chrono::milliseconds(0));
    shutdown();
}

void ReadingModel::setCodeType(int codeType) {
    std::lock_guard lock(mutex_);
    codeType_ = codeType;
}

void ReadingModel::setNextText(std::string text) {
    std::lock_guard lock(mutex_);
    nextText_ = std::move(text);
}

void ReadingModel::setNumbered(bool numbered) {
    std::lock_guard lock(mutex_);
    numbered_ = numbered;
}

void ReadingModel::setExpectedCodes(int codes) {
    std::lock_guard lock(mutex_);
    // Zero or negative counts become 1.
    expectedCodes_ = std::max(codes, 1);
}

void ReadingModel::setCodesPerReading(int codes) {
    std::lock_guard lock(mutex_);
    codesPerReading_ = std::max(codes, 1);
}

void ReadingModel::setPollHold(std::chrono::milliseconds hold) {
    std::lock_guard lock(mutex_);
    // Capped so a poll never holds longer than kLongestPollHold.
    pollHold_ = std::min(hold, kLongestPollHold);
}

int ReadingModel::configuredCodeType(const SensorData& sensor) {
    // The slot being edited wins over the active one; an out-of-range slot or a code type of 0 or
    // less gives type 1.
    const int slot = sensor.editing ? sensor.editing->slot : sensor.activeConfig;
    if (slot < 0 || slot >= kConfigSlotCount) return 1;
    const int codeType = sensor.slots[static_cast<std::size_t>(slot)].data.parameters.codeType();
    return codeType > 0 ? codeType : 1;
}

std::string ReadingModel::configuredLabel(const SensorData& sensor) {
    const int slot = sensor.editing ? sensor.editing->slot : sensor.activeConfig;
    // A 1-based slot number and the slot name, e.g. slot 0 named "A" gives "1)A".
    if (slot < 0 || slot >= kConfigSlotCount) return "0)";
    return std::to_string(slot + 1) + ")" + sensor.slots[static_cast<std::size_t>(slot)].name;
}

// Items 11..14 of the configuration: top, bottom, right, left. A window
// that does not lie in the picture is searched whole.
void ReadingModel::configuredWindow(const SensorData& sensor, SimReading& reading) {
    const int slot = sensor.editing ? sensor.editing->slot : sensor.activeConfig;
    if (slot < 0 || slot >= kConfigSlotCount) return;
    const XmlRpcValue& config = sensor.slots[static_cast<std::size_t>(slot)].data.parameters.configData;
    // At least 15 items are needed to reach item 14; a missing or non-integer item leaves the
    // reading's window as it is.
    if (config.getType() != XmlRpcValue::TypeArray || config.size() <= 14) return;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const XmlRpcValue& item = config[11 + i];
        if (item.getType() != XmlRpcValue::TypeInt) return;
        v[i] = item.asInt();
    }
    const int top = v[0], bottom = v[1], right = v[2], left = v[3];
    // E.g. top 10, bottom 100, right 200, left 20 is taken; left 300 with right 200 is rejected.
    if (left < 0 || top < 0 || right > 639 || bottom > 479 || left >= right || top >= bottom) return;
    reading.windowLeft = left;
    reading.windowTop = top;
    reading.windowRight = right;
    reading.windowBottom = bottom;
}

bool ReadingModel::readsOnItsOwn(const SensorData& sensor) {
    // State 2 always reads on its own; states 6 and 7 only when the trigger source item is the
    // integer 3; any other state never does.
    if (sensor.state == 2) return true;
    if (sensor.state != 6 && sensor.state != 7) return false;
    const int slot = sensor.editing ? sensor.editing->slot : sensor.activeConfig;
    if (slot < 0 || slot >= kConfigSlotCount) return false;
    const XmlRpcValue& config = sensor.slots[static_cast<std::size_t>(slot)].data.parameters.configData;
    if (config.getType() != XmlRpcValue::TypeArray || config.size() <= shape::kConfigDataTriggerSource)
        return false;
    const XmlRpcValue& source = config[shape::kConfigDataTriggerSource];
    return source.getType() == XmlRpcValue::TypeInt && source.asInt() == 3;
}

void ReadingModel::setRate(std::chrono::milliseconds period) {
    std::thread old;
    int generation = 0;
    {
        std::lock_guard lock(mutex_);
        // Bumping the generation makes ended() true in any running loop, whatever period it had.
        generation = ++rateGeneration_;
        old = std::move(rateThread_);
    }
    rateWake_.notify_all();
    // Joined with mutex_ released, because the loop must take mutex_ again to return from wait_for
    // and end.
    if (old.joinable()) old.join();
    // A period of zero or less only stops the loop.
    if (period.count() <= 0) return;
    std::lock_guard lock(mutex_);
    // A later rate (or the end) came while the old loop ended: it has the say.
    if (shutdown_ || rateGeneration_ != generation) return;
    // The loop gets its period and generation now: read when it first takes
    // the lock, they could be those of a later setRate(0), and a zero wait
    // that never ends.
    rateThread_ = std::thread([this, period, generation] { rateLoop(period, generation); });
}

void ReadingModel::rateLoop(std::chrono::milliseconds period, int generation) {
    threadStarting();
    std::unique_lock lock(mutex_);
    const auto ended = [&] { return shutdown_ || rateGeneration_ != generation; };
    while (!ended()) {
        // wait_for returns true only when ended() holds; a timeout falls through to one reading.
        if (rateWake_.wait_for(lock, period, ended)) break;
        // The lock is dropped for the reading, because record takes mutex_ itself.
        lock.unlock();
        // Timed readings pass true and are counted in the sensor's statistics.
        if (readsOnItsOwn(sensor_.snapshot())) takeReading(true);
        lock.lock();
    }
}

bool ReadingModel::takeReading(bool count) {
    std::uint64_t states = 0;
    // The state and its count of changes together: a reading belongs to the state it was taken in.
    const SensorData sensor = sensor_.access([&](SensorData& d) {
        states = sensor_.stateChanges();
        return d;
    });
    const int kind = kindFor(sensor.state);
    if (kind == 0) return false;
    record(sensor, kind, count, states);
    return true;
}

// A decode of the current picture reads with the edited configuration in
// any state; it counts no statistics and no poll reports it.
void ReadingModel::decodeImage() {
    const SensorData sensor = sensor_.snapshot();
    // kindFor(2) is kind 3.
    record(sensor, kindFor(2), false, sensor_.stateChanges());
    std::lock_guard lock(mutex_);
    // Set after record returns, because record clears latestReported_.
    latestReported_ = true;
}

void ReadingModel::record(const SensorData& sensor, int kind, bool count, std::uint64_t states) {
    SimReading reading;
    {
        std::lock_guard lock(mutex_);
        // Numbers rise by one per recorded reading, so kept_ numbers are distinct unless the
        // counter wraps.
        reading.number = nextNumber_++;
        reading.numbered = numbered_;
        reading.codeType = codeType_ ? *codeType_ : configuredCodeType(sensor);
        // Without an override the text is "VT-READING-" plus the number, e.g. "VT-READING-5".
        reading.text = nextText_ ? *nextText_ : "VT-READING-" + std::to_string(reading.number);
        // An override text applies to one reading only; the other settings persist.
        nextText_.reset();
        reading.expectedCodes = expectedCodes_;
        reading.codes = codesPerReading_;
    }
    reading.label = configuredLabel(sensor);
    configuredWindow(sensor, reading);
    reading.kind = kind;
    reading.state = sensor.state;
    reading.passed = sensor.nextReadingGood;
    if (!reading.passed) reading.text.clear();  // nothing readable in the picture
    // Between 20 and 26 ms, e.g. number 10 gives 20 + 3 = 23.
    reading.decodingTimeMs = 20 + reading.number % 7;
    reading.code = PaintCode(reading.codeType, reading.text);
    // An empty format means PaintCode drew no code (empty, unencodable or too large text).
    if (reading.code.format.empty()) {
        reading.passed = false;
        reading.text.clear();
    }
    // Finding fewer codes than expected fails the reading even when it decoded.
    if (reading.codesFound() < reading.expectedCodes) reading.passed = false;
    reading.takenAt = std::chrono::steady_clock::now();
    if (count) {
        sensor_.access([&](SensorData& d) {
            ++d.totalReadings;
            if (reading.passed) ++d.goodReadings;
        });
    }
    {
        std::lock_guard lock(mutex_);
        kept_.push_back(reading);
        // Keeps at most kKeptResults readings, dropping the oldest.
        if (kept_.size() > kKeptResults) kept_.pop_front();
        latest_ = std::move(reading);
        latestReported_ = false;
        // Tags the reading with the state change count captured when it was taken, which poll
        // compares against.
        latestStates_ = states;
        ++counts_.readings;
    }
    // Notified after the lock is released, waking every waiting poll.
    readingTaken_.notify_all();
}

XmlRpcValue ReadingModel::poll() {
    // A poll held while the state changed (a test left and begun again) is
    // the last poller's, which may be gone: it reports nothing. A reading
    // taken before the state last changed (the monitor's last one, a test's
    // left unreported at its end) is no reading of the state now: no poll
    // reports it.
    const std::uint64_t states = sensor_.stateChanges();
    std::unique_lock lock(mutex_);
    ++counts_.polls;
    // Three conditions together: a latest reading exists, no poll has reported it yet, and it was
    // taken in the current state.
    const auto newReading = [&] { return !latestReported_ && latest_ && latestStates_ == states; };
    // A zero pollHold_ makes this a single check; shutdown ends the wait early.
    readingTaken_.wait_for(lock, pollHold_, [&] { return shutdown_ || newReading(); });
    XmlRpcValue reply = statusReply(0);
    reply[1] = 0;
    // The count is read again, so a state change during the hold reports nothing even if a reading
    // arrived.
    if (newReading() && sensor_.stateChanges() == states) {
        latestReported_ = true;
        // Reporting marks it, so a second poll returns 0 until another reading is recorded.
        reply[1] = latest_->kind;
    }
    return reply;
}

XmlRpcValue ReadingModel::lock(int first, int /*second*/) {
    std::lock_guard lock(mutex_);
    std::optional<SimReading> chosen;
    // A negative number locks the latest reading; otherwise the kept reading with that number,
    // kNoSuchStoredResult if it has been dropped.
    if (first < 0) {
        if (!latest_) return statusReply(kNoReadingYet);
        chosen = latest_;
    } else {
        for (const SimReading& kept : kept_)
            if (kept.number == first) chosen = kept;
        if (!chosen) return statusReply(kNoSuchStoredResult);
    }
    // Locking a copy means later readings do not change what the result calls return until unlock.
    locked_ = std::move(chosen);
    ++counts_.locks;
    XmlRpcValue reply = statusReply(0);
    // reply[1] carries the locked reading's result count, the valid index range for the result
    // calls.
    reply[1] = locked_->resultCount();
    return reply;
}

XmlRpcValue ReadingModel::unlock() {
    std::lock_guard lock(mutex_);
    // Unlocking when nothing is locked answers kNotLocked and counts nothing.
    if (!locked_) return statusReply(kNotLocked);
    locked_.reset();
    ++counts_.unlocks;
    return statusReply(0);
}

// Returns a copy so callers build their replies after mutex_ is released; index must lie in [0,
// resultCount()).
std::optional<SimReading> ReadingModel::lockedReading(int index, XmlRpcValue& refusal) const {
    std::lock_guard lock(mutex_);
    if (!locked_) {
        refusal = statusReply(kNothingLocked);
        return std::nullopt;
    }
    if (index < 0 || index >= locked_->resultCount()) {
        refusal = statusReply(kNoSuchCode);
        return std::nullopt;
    }
    return locked_;
}

XmlRpcValue ReadingModel::result(int index) const {
    XmlRpcValue refusal;
    const auto reading = lockedReading(index, refusal);
    // Unlike codeResult and codeQuality, this counts nothing in counts_.
    return reading ? ResultReply(*reading, index) : refusal;
}

XmlRpcValue ReadingModel::codeResult(int index) {
    XmlRpcValue refusal;
    const auto reading = lockedReading(index, refusal);
    if (!reading) return refusal;
    {
        std::lock_guard lock(mutex_);
        // Counted only after the locked reading and index were accepted.
        ++counts_.codeResults;
    }
    return CodeResultReply(*reading, index);
}

XmlRpcValue ReadingModel::codeQuality(int index) {
    XmlRpcValue refusal;
    const auto reading = lockedReading(index, refusal);
    if (!reading) return refusal;
    {
        std::lock_guard lock(mutex_);
        ++counts_.codeQualities;
    }
    return CodeQualityReply(*reading);
}

XmlRpcValue ReadingModel::decodedImage() const {
    std::vector<uint8_t> pixels;
    {
        std::lock_guard lock(mutex_);
        // The locked reading's picture is shown first, else the latest's.
        const std::optional<SimReading>& shown = locked_ ? locked_ : latest_;
        if (!shown) return statusReply(kNoDecodedImage);
        // Only the pixels are copied under the lock; the reply is built outside it.
        pixels = shown->code.pixels;
    }
    XmlRpcValue reply = statusReply(0);
    reply[1] = XmlRpcValue::BinaryData(pixels.begin(), pixels.end());
    return reply;
}

void ReadingModel::showLiveImage(const LiveImageSource* live) {
    // Not owned; the source must stay alive while shown, and nullptr returns to the plain scene.
    live_ = live;
}

XmlRpcValue ReadingModel::currentImage() const {
    const LiveImageSource* live = live_;
    // A source with a frame number gives that frame at full size; no source or no frame gives the
    // plain background.
    const std::optional<uint16_t> streamed = live ? live->lastFrameNumber() : std::nullopt;
    const std::vector<uint8_t> pixels = streamed ? LiveSceneAtFullSize(*streamed) : PlainScene();
    XmlRpcValue reply = statusReply(0);
    reply[1] = XmlRpcValue::BinaryData(pixels.begin(), pixels.end());
    return reply;
}

// which 1: the failed readings only. The age is in milliseconds.
XmlRpcValue ReadingModel::lastResults(int which) const {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    XmlRpcValue reply = statusReply(0);
    // Items 1 and 2 are the summary, so each listed reading fills five items from 3 on; two
    // readings give "2 results", 2 and items 3..12.
    int i = 3;
    int index = 0;
    // Newest first, as a results list reads.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        // Any value other than 1 lists every kept reading.
        if (which == 1 && it->passed) continue;
        const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(now - it->takenAt).count();
        reply[i++] = it->number;
        reply[i++] = it->passed ? 1 : 0;
        reply[i++] = std::to_string(age);
        reply[i++] = it->text;
        // Position in this list, 0 for the newest listed.
        reply[i++] = index++;
    }
    reply[1] = std::to_string(index) + " results";
    reply[2] = index;
    return reply;
}

ReadingCounts ReadingModel::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

std::optional<SimReading> ReadingModel::latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

void ReadingModel::shutdown() {
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        // Zeroing the hold makes later polls answer at once instead of waiting.
        pollHold_ = std::chrono::milliseconds(0);
    }
    readingTaken_.notify_all();
    rateWake_.notify_all();
}

}  // namespace vt::sim

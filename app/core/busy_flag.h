#pragma once
// m_bBusy: a byte flag that tells one watcher each time it rises or falls.
// Dozens of handlers set and clear it; the window's wait cursor follows it
// through the watcher, so no way out of busy can leave the cursor behind.
// A copy takes the value only, never the watcher or a hold.
#include <cstdint>
#include <functional>

class BusyFlag {
public:
    BusyFlag() = default;
    BusyFlag(const BusyFlag& other) : value_(other.value_) {}
    BusyFlag& operator=(const BusyFlag& other) { return *this = other.value_; }
    BusyFlag& operator=(std::uint8_t value) {
        if (holds_ + keeps_ > 0)
            wanted_ = value;
        else
            Set(value);
        return *this;
    }
    operator std::uint8_t() const { return value_; }

    // Called with the new state on every change between clear and set.
    void setWatcher(std::function<void(bool)> watcher) { watcher_ = std::move(watcher); }

    // While held (the window waits for a call to the sensor) the flag stays
    // set whatever is assigned, so no command or menu starts in the middle
    // of the call; when the last hold ends, the value assigned last meanwhile
    // (else the value before the hold) takes over: a reply that ended its
    // command, or a reset, clears it then.
    void Hold() { Raise(holds_); }
    void Release() { Lower(holds_); }
    bool held() const { return holds_ > 0; }

    // The same for a wait of the window's own that calls no sensor (the
    // network scan, a save of connections): set while it lasts, whatever is
    // assigned meanwhile, and the value assigned last after it; it is no
    // call the sensor's loss would interrupt (held() stays false).
    void Keep() { Raise(keeps_); }
    void Unkeep() { Lower(keeps_); }

private:
    void Raise(int& count) {
        if (holds_ + keeps_ == 0) {
            wanted_ = value_;
            Set(1);
        }
        ++count;
    }
    void Lower(int& count) {
        if (count > 0 && --count == 0 && holds_ + keeps_ == 0) Set(wanted_);
    }
    void Set(std::uint8_t value) {
        const bool was = value_ != 0;
        value_ = value;
        if (watcher_ && was != (value != 0)) watcher_(value != 0);
    }

    std::uint8_t value_ = 0;
    std::uint8_t wanted_ = 0;
    int holds_ = 0;
    int keeps_ = 0;
    std::function<void(bool)> watcher_;
};

// Holds the flag for a scope (BusyFlag::Hold): a wait on a sensor call.
class BusyHold {
public:
    explicit BusyHold(BusyFlag& busy) : busy_(busy) { busy_.Hold(); }
    ~BusyHold() { busy_.Release(); }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

private:
    BusyFlag& busy_;
};

// Keeps the flag set for a scope (BusyFlag::Keep).
class BusyKeep {
public:
    explicit BusyKeep(BusyFlag& busy) : busy_(busy) { busy_.Keep(); }
    ~BusyKeep() { busy_.Unkeep(); }
    BusyKeep(const BusyKeep&) = delete;
    BusyKeep& operator=(const BusyKeep&) = delete;

private:
    BusyFlag& busy_;
};

#pragma once
// The main window's sensor notifications: it owns the command engine and the
// window target the libraries post their events to, and handles every
// command reply and library event on the GUI thread (OnSensorNotify): the
// member updates, the follow-up commands of the connect, configuration,
// reading and lost-connection roads, and the error shown once at the end.
//
// Owned beside the window and destroyed before it: it stops the worker (a call in flight ends
// first), closes the event target and ends the library's connection.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "commands/read_results.h"
#include "core/command_engine.h"
#include "core/config_mngt.h"
#include "core/unreadable_readings.h"
#include "varnis_tarvel/window_target.h"

class CVarnisDatamatrixDlg;
class CSoftwareUpdate;

class CSensorNotify : public QObject {
    Q_OBJECT
public:
    explicit CSensorNotify(CVarnisDatamatrixDlg& dlg);
    ~CSensorNotify() override;

    // The library events' target (given to Connect by the worker).
    VtWindow window() { return &target_; }
    CommandEngine& engine() { return engine_; }
    CConfigMngt& configMngt() { return configMngt_; }
    CReadResults& reader() { return reader_; }

    void Post(int command);
    // The lock feature's login at a connect in a monitor state (true: go on).
    // Without one a locked configuration leaves the window disconnected.
    void setLoginAtConnect(std::function<bool()> login) { loginAtConnect_ = std::move(login); }
    // The software update, which takes the replies of the disconnect and the update.
    void setSoftwareUpdate(CSoftwareUpdate* update) { update_ = update; }
    // A reply as it reaches the GUI thread.
    void OnReply(CommandReply reply);
    // wParam and lParam of WM_SENSORNOTIFY: a reply without outputs, or an event.
    void OnSensorNotify(int id, int status, CommandReply* reply = nullptr);
    // The wait between service operation begun and the results list asked for.
    const QTimer& resultsListWait() const { return resultsListWait_; }
    // Replies and events that came while a question was open and wait for its answer.
    std::size_t heldForAnswer() const { return held_.size(); }

signals:
    // Each reply or event once handled, or dropped after the window closed (tests wait on it).
    void notified(int id, int status);

private:
    static void PostFromLibrary(void* context, unsigned message, uintptr_t wParam, intptr_t lParam,
                                VtPayloadDeleter deleter);
    // While a question is open (or others wait already) the reply or event
    // waits in held_, in its order: true when it was kept.
    bool HoldForAnswer(int id, int status, CommandReply* reply);
    void HandleHeldLater();
    void HandleHeld();
    // After the window closed: a reply counted off, nothing handled or told.
    void DropUntold(int id, int status, const CommandReply* reply);
    void HandleReply(CommandReply reply);
    // noReplyCause: why a call of the connect got no reply (CommandReply::noReplyCause).
    void OnConnectReply(int status, const std::optional<LockSessionStart>& lock, int noReplyCause);
    void RememberConnection();
    void OnConnectionLost();
    // A command is outstanding or the window waits on a direct call.
    bool CommandRunning() const;
    // Posted as part of a reading's road: its reply holds no busy.
    void PostInBackground(int command);
    void DropUnreadableReading(const ReadingFetch& reading);
    void OnLiveFrame(int imageNumber);
    void EndOfCommand();
    // After every reply: busy ends when none is outstanding and no wait of the window's own keeps it.
    void EndOnceNothingIsOutstanding();
    void OnResultsListWaitOver();
    void EndSession();
    // Every call to the sensor given up at once, unsaid: the connection's
    // and the lock library's.
    void GiveUpCalls();
    bool HandleReplyRow(int id, int status, CommandReply* reply);
    void OnConfigurationRead();
    bool OnReading(int id, CommandReply* reply);
    bool ReadReading(int id, CommandReply* reply);
    // The end of a fetched reading's road: its release, or the resume once its row released it.
    void PostReleaseOf(const ReadingFetch& reading);
    // The exposure bar the live image's start left off while busy comes on.
    void EnableExposureOnceFree();
    void ReadStatistics(const ReadingFetch& fetched);
    void ShowReplyImage(CommandReply* reply);
    void UpdateTeachButton();
    void OnResetStatistics();
    int LibraryCallStatus() const { return libraryCallStatus_; }

    CVarnisDatamatrixDlg& dlg_;
    VtWindowTarget target_{};
    CommandEngine engine_;
    CConfigMngt configMngt_;
    CReadResults reader_;
    std::atomic<bool> liveFramePending_{false};
    std::function<bool()> loginAtConnect_;
    CSoftwareUpdate* update_ = nullptr;
    QTimer resultsListWait_;
    uint64_t resultsListSession_ = 0;
    int libraryCallStatus_ = 0;    // the status of a library call the handler made itself
    bool undoingConnect_ = false;  // the disconnect posted after a connect the lock session failed
    // The window's resets when the innermost running handler began; none outside handlers.
    std::optional<int> handlerResets_;
    int readError_ = 0;               // the first failure of the result reading, shown after the release
    UnreadableReadings unreadable_;   // readings of the running monitor or test dropped in a row
    bool exposureAfterBusy_ = false;  // the live image started while other commands were out
    struct Held {
        int id = 0;
        int status = 0;
        std::optional<CommandReply> reply;  // none for a library event
        bool commandRunning = false;        // a loss: a command was running when it came
    };
    std::deque<Held> held_;
    bool tellingHeldLoss_ = false;             // a loss that waited is told; the rest waits for its reset
    std::optional<bool> lossCameWithCommand_;  // while it is told: a command ran when it came
    // The reading road's commands out (by serial): the window is not busy for them.
    std::unordered_set<uint64_t> backgroundOut_;
    bool postsInBackground_ = false;  // an event or a background reply is handled
    bool heldQueued_ = false;         // the next held one is handled at the next turn of the event loop
};

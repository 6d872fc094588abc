#pragma once
// The main window's commands: the menu and toolbar commands, connect and
// disconnect, the three mode statics (with their hover look), the wizard
// buttons and the key filter. Most handlers check the busy guard and the
// editor guard and hand the work on: to the command engine, the state
// controller, the configuration manager or the pages.
//
// The gate: every command of the operator's that is known by its id (a
// menu entry, a toolbar or command-bar button, a shortcut, a key of the
// configuration tree, the lock and update entries) runs through Run, which
// refuses while the window is busy. So no handler needs a busy check of its
// own, and nothing reaches the sensor or changes the view in the middle of
// a command chain or of a call the window waits on.
#include <QObject>
#include <functional>
#include <map>

class CVarnisDatamatrixDlg;
class QLabel;

class CMainCommands : public QObject {
    Q_OBJECT
public:
    explicit CMainCommands(CVarnisDatamatrixDlg& dlg);

    // Connects the actions, buttons and statics of the window; installs the key filter.
    void Connect();

    // The command `command` (a menu or toolbar id) runs `action`, through the gate.
    void Gate(int command, std::function<void()> action);
    // The command's action is gone (its owner ends before the window).
    void Ungate(int command) { gated_.erase(command); }
    // Runs the command's action unless the window is busy: false when refused
    // (or no action is known for it).
    bool Run(int command);
    // The window is busy: a command of the operator's is under way, or the
    // window waits on a call to the sensor.
    bool Busy() const;

    void OnConnect(bool fromMenu);
    void OnDisconnect();
    void OnIpAddress();
    void OnModeStatic(int id);
    void OnNext();
    void OnBack();
    void OnEscape();
    void OnOpenServiceReport();
    void OnColour();
    // The reply to a close of the editor (save or discard) has arrived: the
    // live image stops now, not while the close is still outstanding.
    void OnEditorCloseReply();
    // The editor's pages end, back to the configuration overview.
    void LeaveEditor();

    // The login dialog of the lock (plugged in by the lock feature): its
    // result, QDialog::Accepted to go on. Without one the mode stays.
    void setLoginRunner(std::function<int()> runner) { runLogin_ = std::move(runner); }
    // Whether the sensor holds a configuration and one is active (the
    // configuration manager's count); default: asks the manager when plugged in.
    void setActiveConfigCheck(std::function<bool()> check) { hasActiveConfig_ = std::move(check); }
    int loginRequests() const { return loginRequests_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The editor guard: false (and the focus on "Next >") when the page in
    // front reports a problem.
    bool EditorPageValid();
    bool FilterKey(QObject* watched, QEvent* event);
    void SetHover(QLabel* mode, bool hover);
    bool AskLogin(int maskBit);

    CVarnisDatamatrixDlg& dlg_;
    std::function<int()> runLogin_;
    std::function<bool()> hasActiveConfig_;
    int loginRequests_ = 0;
    bool stopLiveOnCloseReply_ = false;
    std::map<int, std::function<void()>> gated_;
};

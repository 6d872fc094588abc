#pragma once
// The window's wait for a call to the sensor that the GUI thread has to see
// end (window/direct_call.h): a local event loop in which repaints, timers,
// the engine's replies and the libraries' events (a lost connection among
// them) run as usual, while the operator's input reaches only the menus (the
// menu bar, its menus, shortcuts such as Alt+F4), the window's close and the
// windows that open during the wait (a message box, the Exit question).
// Every other click, key or wheel turn is dropped, not delivered after the
// wait, as a modal dialog drops it for the window behind it. A click is
// dropped before it takes the focus (window/window_press_target.h): a field
// being edited keeps it, and its check does not run during the wait.
#include <functional>

class CVarnisDatamatrixDlg;
class QEventLoop;

enum class WaitEnd {
    Done,          // what the wait was for came
    SessionEnded,  // the window was reset meanwhile (a lost connection handled)
    Leaving,       // the window closed, or the application is quitting
    TimedOut,
};

// Runs `loop` until done() holds (looked at every few milliseconds), the
// window resets or closes, the application quits, or timeoutMs (negative:
// no limit) runs out. A reset or the end wins over done(). loop.quit() (a
// queued call from another thread too) ends the loop to look at done() at
// once.
WaitEnd GuardedWait(CVarnisDatamatrixDlg& dlg, QEventLoop& loop, const std::function<bool()>& done,
                    int timeoutMs = -1);

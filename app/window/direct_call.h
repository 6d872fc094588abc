#pragma once
// The calls to the sensor that the GUI thread makes itself (a page's
// configuration write, the quality list read, the search area's write
// after a drag, the trigger-window check of the clipboard, the live-image
// stop, the current picture, the lock calls): each runs on a thread of its
// own while the window waits for it (window/guarded_wait.h: it repaints and
// handles replies and events, its menus open, other input is dropped, a
// click before it takes the focus from the field being edited).
// m_bBusy is held for the wait, so the wait cursor shows and the commands'
// gate (window/main_commands.h) refuses every menu entry but Exit, and every
// shortcut, meanwhile. When the session ends during the wait (a lost
// connection told and the window reset) or the program ends, the call is
// given up: it never counts as done and nothing more is said.
#include <functional>

#include "core/command_rows.h"

class CVarnisDatamatrixDlg;

// RunDirectCall called nothing: a command is outstanding, or a handler holds the sensor.
inline constexpr int kDirectCallRefused = -0x7fff;
// The session ended while the window waited (the loss has been told, the
// window reset), or the program is ending. Callers show nothing for it and
// leave alone what the reset replaced.
inline constexpr int kDirectCallSessionEnded = -0x7ffe;
// WaitForOutstandingCommands ran out with commands still outstanding.
inline constexpr int kCommandsStillOutstanding = -0x7ffd;

// Where a direct call's thread learns why its call got no reply (a
// COMM_CALL_* cause: libdravik's GetLastCallFailure), for the box that tells
// the loss. Plugged by the layer that calls the libraries (CSensorNotify);
// none: every loss reads as a silence. Any thread.
void SetNoReplyCauseSource(int (*source)());

// Runs `call` on a thread of its own and waits for it; its result, or
// kDirectCallSessionEnded. The call may touch only what the caller made for
// it (copies, its own outputs), never the window's state: the window's
// handlers run while it waits. Its thread has ended when this returns.
// `causeOf`, asked on that thread once the call returned, tells why it got
// no reply (a COMM_CALL_* cause) for a call of another library than
// libdravik (the lock calls); empty: the source SetNoReplyCauseSource plugged.
int WaitForDirectCall(CVarnisDatamatrixDlg& dlg, std::function<int()> call,
                      std::function<int()> causeOf = {});

// WaitForDirectCall, refused (kDirectCallRefused, nothing called) while a
// command is outstanding or the window is busy, so it never waits behind a
// long call of the worker.
int RunDirectCall(CVarnisDatamatrixDlg& dlg, std::function<int()> call);

// The wait before a direct call that must happen rather than be refused:
// until the replies of the commands posted before it are handled, in the
// same guarded wait. 0 then; kDirectCallSessionEnded; or
// kCommandsStillOutstanding after timeoutMs, when the call must not be made.
int WaitForOutstandingCommands(CVarnisDatamatrixDlg& dlg, int timeoutMs = CommandQueueLimitMs());

// Shows a direct call's failure (kDirectCallRefused and kDirectCallSessionEnded
// show nothing), right after its WaitForDirectCall. A call the sensor never
// answered (11): its box tells the loss with its cause (the word of the
// last direct call's library: a silence, a close, a break, a refusal) and resets
// the window, and this gives kDirectCallSessionEnded, so the caller goes no
// further on the ended session; otherwise the status.
int ShowDirectCallFailure(CVarnisDatamatrixDlg& dlg, int status);

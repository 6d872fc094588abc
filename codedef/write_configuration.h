#pragma once
// Writes the configuration to the sensor now: the main window's typed
// configuration into its list (CConfigListInfo::WriteConfiguration), then
// SetConfigExtendedData with the extended configuration, else SetConfigData,
// as a direct call (window/direct_call.h: on a thread of its own while the
// window waits and answers). Used by the code-type switch, Auto Detect, Read
// code, the filter tab and the later pages that write at once.
//
// A direct call never runs behind the worker: when commands are still
// queued (a code tab's Set posted just before) it waits until their replies
// are handled; when they do not end in time nothing is written and the
// operator is told. Busy is held for the wait and the call (the wait cursor
// shows) and then left as the caller had it (a reply handled in the wait
// may have ended it). A configuration read handled in that wait keeps the
// changes this write sends (core/waiting_write.h).
#include "output/command_queue.h"
#include "window/direct_call.h"

class CVarnisDatamatrixDlg;

// 0 written; -1 the list could not be encoded (nothing sent, nothing shown);
// kDirectCallSessionEnded: the session ended meanwhile (the loss told, the
// window reset: nothing more is shown); else the library's status, or the
// queue's kConfigurationNotEncoded, already shown through CErrorMsgs.
int WriteConfiguration(CVarnisDatamatrixDlg& dlg);
// The encode step alone (0 or -1).
int EncodeConfiguration(CVarnisDatamatrixDlg& dlg);

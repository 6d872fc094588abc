#pragma once
// A direct library call never runs behind the worker: this waits (the
// window answers meanwhile, window/guarded_wait.h) until no command is
// outstanding, at most CommandQueueLimitMs (core/command_rows.h). 0 then; else the call must not
// be made: the session ended (kDirectCallSessionEnded, nothing more to
// say), or the commands did not end in time, which counts as a write that
// failed: the operator is told (kConfigurationNotEncoded, "the change was
// not written") and that code comes back.
class CVarnisDatamatrixDlg;

int WaitForCommandQueue(CVarnisDatamatrixDlg& dlg);

#pragma once
// The configuration write at the end of a window-of-interest drag: the
// dragged rectangle into the configuration list the last read left, sent
// with SetConfigData or SetConfigExtendedData as a direct call
// (window/direct_call.h: refused while a command is outstanding or the
// window is busy); once written, into the typed configuration as well.
class CVarnisDatamatrixDlg;

// 0 written; -1 the list could not take the rectangle; kDirectCallRefused;
// kDirectCallSessionEnded; else the library's status. Shows nothing.
int WriteDraggedWoi(CVarnisDatamatrixDlg& dlg);

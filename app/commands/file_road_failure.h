#pragma once
// Failures of the commands that read or write a file on this computer:
// configuration files, the service report, the saved evaluations.
class CVarnisDatamatrixDlg;

// A refusal of the values sent: on "Download to device" the file's content.
inline constexpr int kSensorRefusedValues = -102;

// Shows the failure `status` of command `id` when that command reads or
// writes a file here and returns true: a code about the file or folder is
// shown with its path and the connection and the view stay; the sensor's
// refusal of a configuration file it was sent says that this file was
// refused; its answer without a status (a fault) to a configuration file's
// transfer is shown with the path, and the connection stays too. False
// (nothing shown) for any other command or code.
bool ShowFileRoadFailure(CVarnisDatamatrixDlg& dlg, int id, int status);

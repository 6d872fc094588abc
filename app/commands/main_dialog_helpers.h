#pragma once
// Small operations of the main window that the wizard, the pages and the
// reply handler call: the checks and the write of the code-definition page
// before the wizard leaves it, the stop of the live image and the current
// picture. A page that
// does not exist yet counts as valid.
class CVarnisDatamatrixDlg;
struct ImageQualitySettings;
struct ImageRect;

// 0 valid, -1 invalid, by the wizard step shown.
int ValidateEditorPage(CVarnisDatamatrixDlg& dlg);
// 0 written (or nothing to write), -1 invalid.
int SaveCodeDefinition(CVarnisDatamatrixDlg& dlg);
// Stops the stream and shows the current picture, one direct call
// (window/direct_call.h); the picture is replaced only when one came, the
// live flag cleared only when the stop worked (also "not running"). Returns
// kDirectCallSessionEnded when the session ended meanwhile or the sensor
// never answered (its loss told here, the window reset), else the stop's
// status, else the fetch's (-1: no picture came).
int StopLiveImage(CVarnisDatamatrixDlg& dlg);
// The current picture, fetched by a direct call, into the view: -1 when
// none came (the view keeps its picture), kDirectCallSessionEnded, else the
// fetch's status.
int ShowCurrentImage(CVarnisDatamatrixDlg& dlg);
// The configured window of interest: its four values are held left, right,
// top, bottom; the rectangle takes the first, third, second and fourth.
ImageRect ConfiguredWoi(const ImageQualitySettings& settings);
// The window-of-interest overlay from the configuration in use, its centre
// cross while a page edits it; the image view's overlay id (0 without a view).
int ShowWoiOverlay(CVarnisDatamatrixDlg& dlg);

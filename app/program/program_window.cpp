/*
 * ProgramWindow builds the main window with its panels, lock library, reading tables and locale
 * hook. Start begins the window and, only when that succeeds, creates the sensor notifications and
 * then the lock and update features.
 */
#include "program/program_window.h"

#include "commands/sensor_notify.h"
#include "dravik/files.h"
#include "program/composition_root.h"
#include "program/lock_update_features.h"
#include "program/state_result_source.h"
#include "program/woi_writer.h"
#include "window/image_mouse.h"
#include "window/lock_library.h"

ProgramWindow::ProgramWindow(Prompt& prompt) : window_(prompt, MakePanels(prompt)) {
    window_.setLockLibrary(MakeKeltrovLibrary());
    PlugReadingTables(window_);
    // The communication library takes its report language from the language in use.
    window_.resources().defineLocale = [](const QString& folder) {
        DefineDravikLocale(folder.toStdU16String().c_str(), 1, 0);
    };
}

// Defined here, where the pointed-to types are complete, so the unique_ptr members can be
// destroyed.
ProgramWindow::~ProgramWindow() = default;

bool ProgramWindow::Start() {
    // On End nothing more is made, so notify() stays null.
    if (window_.OnInitDialog() == CVarnisDatamatrixDlg::StartResult::End) return false;
    window_.imageMouse().setConfigWriter([this] { return WriteDraggedWoi(window_); });
    notify_ = std::make_unique<CSensorNotify>(window_);
    // Made after notify_ because the features keep a reference to it. The member order destroys
    // the features first.
    lockAndUpdate_ = std::make_unique<LockAndUpdateFeatures>(window_, *notify_);
    return true;
}

/*
 * Runs a software update in steps linked by the flags in host_.state(). OnUpdateSoftware asks for
 * an existing image file, hands its path to the library, confirms, then sets m_bUpdatePending and
 * m_bBusy and posts a disconnect. OnDisconnectReply sees the pending flag, posts the update
 * command and runs the progress dialog. OnUpdateReply shows the result, closes the dialog when
 * told to, clears the pending flag and resets the window.
 */
#include "update/software_update.h"

#include <QFileInfo>
#include <QMessageBox>

#include "brimsol/brimsol.h"
#include "core/sensor_command.h"
#include "core/update_result_text.h"
#include "errors/error_host.h"
#include "services/prompt.h"
#include "update/sensor_update_msg.h"

namespace {
constexpr int kConnectionLostDuringUpdate = 6050;
}  // namespace

CSoftwareUpdate::CSoftwareUpdate(ErrorHost& host) : host_(host) {}
CSoftwareUpdate::~CSoftwareUpdate() = default;

void CSoftwareUpdate::OnUpdateSoftware() {
    MainDialogState& s = host_.state();
    // No update is started while another command is busy.
    if (s.m_bBusy) return;
    QString path;
    // A path that does not exist shows a message and asks again; an empty path (cancel) ends it.
    for (;;) {
        path = host_.prompt().openFileName(host_.mainWindow(), host_.text(6045), QString(), host_.text(6046));
        if (path.isEmpty()) return;
        if (QFileInfo::exists(path)) break;
        host_.prompt().message(host_.messageOwner(), host_.text(6052), host_.messageTitle(),
                               QMessageBox::Information);
    }
    // The library takes the path as UTF-16 text.
    const std::u16string wide = path.toStdU16String();
    const int named = Brimsol_setfilenameW(wide.c_str());
    if (named != 0) {
        // The library's reason, rather than a command that ends without a word.
        host_.prompt().message(host_.messageOwner(), QString::fromStdString(UpdateStatusText(named)),
                               host_.messageTitle(), QMessageBox::Critical);
        return;
    }
    // The sensor's software is replaced: No, the default, leaves it as it is.
    if (!ConfirmDestructiveStep(host_.prompt(), host_.messageOwner(), host_.text(6044), host_.messageTitle(),
                                QMessageBox::Warning))
        return;
    // The pending flag makes the disconnect reply go on into the update instead of ending as a
    // plain disconnect.
    s.m_bUpdatePending = 1;
    s.m_bBusy = 1;
    host_.PostSensorCommand(CMD_DISCONNECT);
}

bool CSoftwareUpdate::OnDisconnectReply(bool failed) {
    MainDialogState& s = host_.state();
    // Not pending: a plain disconnect that the caller handles.
    if (!s.m_bUpdatePending) return false;
    if (failed) {
        s.m_bUpdatePending = 0;
        return false;
    }
    host_.PostSensorCommand(CMD_UPDATE_SOFTWARE);
    // The dialog stays owned here after runDialog, so CloseProgress can still reach it; the next
    // update replaces it.
    progress_ = std::make_unique<CSensorUpdateMsg>(host_, host_.mainWindow(), ownTimer_);
    host_.prompt().runDialog(*progress_);
    return true;
}

void CSoftwareUpdate::CloseProgress() {
    if (progress_) progress_->Close();
}

void CSoftwareUpdate::OnUpdateReply(int status, bool success, bool connectionLost) {
    if (success) {
        CloseProgress();
        host_.prompt().message(host_.messageOwner(), host_.text(6048), host_.messageTitle(),
                               QMessageBox::Information);
    } else {
        const std::u16string text = UpdateFailureText(
            status, host_.text(6049).toStdU16String(), host_.text(6051).toStdU16String(),
            connectionLost ? host_.text(kConnectionLostDuringUpdate).toStdU16String() : u"");
        const auto answer = host_.prompt().message(host_.messageOwner(), QString::fromStdU16String(text),
                                                   host_.messageTitle(), QMessageBox::Critical);
        // After a failure, the progress dialog closes only when the box was answered Ok.
        if (answer == QMessageBox::Ok) CloseProgress();
    }
    // The flag is cleared after every reply, whether it succeeded or failed.
    host_.state().m_bUpdatePending = 0;
    host_.ResetUserInterface();
}

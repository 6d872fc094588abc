#include "commands/file_road_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "core/error_codes.h"
#include "core/sensor_command.h"
#include "dravik/comm_status.h"
#include "errors/error_msgs.h"
#include "services/prompt.h"
#include "window/main_window.h"

namespace {

constexpr int kFileRefused = 6143;
// The library's codes: a file or folder not opened or created, and a
// result archive's place that is not a folder.
constexpr int kNotCreated = -36;
constexpr int kArchiveNotAFolder = -37;

// The file or folder on this computer that command `id` reads or writes;
// empty for a command that touches none.
QString LocalPathOf(int id, const MainDialogState& s) {
    switch (id) {
        case CMD_DOWNLOAD_CONFIG:
        case CMD_UPLOAD_CONFIG:
            return QString::fromStdU16String(s.m_strConfigFile);
        case CMD_SAVE_SERVICE_REPORT:
        case CMD_SAVE_ALL_RESULTS:
        case CMD_SAVE_FAILED_RESULTS:
            return QString::fromStdU16String(s.m_strResultFolder);
        case CMD_SAVE_CURRENT_RESULT:
            return QString::fromStdU16String(s.m_strResultFile);
        default:
            return {};
    }
}

}  // namespace

bool ShowFileRoadFailure(CVarnisDatamatrixDlg& dlg, int id, int status) {
    const QString path = LocalPathOf(id, dlg.state());
    if (path.isEmpty()) return false;
    const bool configurationFile = id == CMD_UPLOAD_CONFIG || id == CMD_DOWNLOAD_CONFIG;
    if (configurationFile && status == COMM_STATUS_NOT_INT) {
        // The sensor answered the transfer without a status (a fault): it is
        // there, nothing was stored, and the overview stays.
        dlg.errors().ShowTransferAnswer(status, path);
        return true;
    }
    if (id == CMD_UPLOAD_CONFIG && status == kSensorRefusedValues) {
        // The sensor judged the file's content; it stays as it was.
        dlg.prompt().message(dlg.messageOwner(), dlg.text(kFileRefused).arg(QDir::toNativeSeparators(path)),
                             dlg.messageTitle(), QMessageBox::Warning);
        return true;
    }
    if (!ErrorCodes::IsLibraryFileError(status)) return false;
    // The archive's -37 comes also from a folder that exists but takes no new
    // folder (read-only, full): said as the other saves say a folder they
    // cannot write.
    const bool allResults = id == CMD_SAVE_ALL_RESULTS || id == CMD_SAVE_FAILED_RESULTS;
    if (allResults && status == kArchiveNotAFolder && QFileInfo(path).isDir()) status = kNotCreated;
    dlg.errors().ShowFileError(status, path);
    return true;
}

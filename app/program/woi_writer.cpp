#include "program/woi_writer.h"

#include "core/main_dialog_state.h"
#include "dravik/dravik.h"
#include "records/config_list_info.h"
#include "window/direct_call.h"
#include "window/main_window.h"

int WriteDraggedWoi(CVarnisDatamatrixDlg& dlg) {
    MainDialogState& s = dlg.state();
    ImageQualitySettings roi;
    roi.Left = s.m_rcWoi.x1;
    roi.Top = s.m_rcWoi.y1;
    roi.Right = s.m_rcWoi.x2;
    roi.Bottom = s.m_rcWoi.y2;
    if (CConfigListInfo::GetInstance()->WriteRoi(s.m_ConfigData, roi) != 0) return -1;
    // The call's own copy: the window's handlers run while it waits.
    ParameterList sent = s.m_ConfigData;
    const bool extended = s.m_bExtendedConfig != 0;
    const int status = RunDirectCall(
        dlg, [&sent, extended] { return extended ? SetConfigExtendedData(&sent) : SetConfigData(&sent); });
    // The typed configuration holds it too: the pages' later writes send the
    // whole configuration and would put the old window back.
    if (status == 0) {
        ImageQualitySettings& iq = s.m_Configuration.imageQuality;
        iq.Left = roi.Left;
        iq.Top = roi.Top;
        iq.Right = roi.Right;
        iq.Bottom = roi.Bottom;
    }
    return status;
}

#include "write_configuration.h"

#include "core/waiting_write.h"
#include "dravik/dravik.h"
#include "records/config_list_info.h"
#include "window/direct_call.h"
#include "window/main_window.h"

int EncodeConfiguration(CVarnisDatamatrixDlg& dlg) {
    MainDialogState& s = dlg.state();
    return CConfigListInfo::GetInstance()->WriteConfiguration(s.m_ConfigData, s.m_bExtendedConfig != 0,
                                                              s.m_Configuration) == 0
               ? 0
               : -1;
}

int WriteConfiguration(CVarnisDatamatrixDlg& dlg) {
    MainDialogState& s = dlg.state();
    int status = -1;
    {
        // A configuration read in the wait keeps what this write sends.
        WaitingConfigWrite waiting(s);
        if (const int waited = WaitForCommandQueue(dlg); waited != 0) return waited;
        if (EncodeConfiguration(dlg) != 0) return -1;
        // The call's own copy: the window's handlers run while it waits.
        ParameterList sent = s.m_ConfigData;
        const bool extended = s.m_bExtendedConfig != 0;
        status = WaitForDirectCall(dlg, [&sent, extended] {
            return extended ? SetConfigExtendedData(&sent) : SetConfigData(&sent);
        });
        if (status == kDirectCallSessionEnded) return status;
        if (status == 0) waiting.Sent();
    }
    // The library's own -1 is a failed write too: shown like any other.
    if (status != 0) dlg.errors().ShowError(status);
    return status;
}

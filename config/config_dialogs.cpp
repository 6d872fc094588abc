/*
 * Runs the three configuration dialogs of a manager: new item, rename and information. Each dialog
 * is built on the stack for one call. Its address is held in a guarded pointer while it runs, so
 * CancelNewItem and EndDialogs can reach it, and the pointer is cleared once it returns. Run gives
 * the dialog message ownership while it is open and then restores the owner that came before.
 */
#include "config/config_dialogs.h"

#include "config/config_info_dlg.h"
#include "config/config_manager.h"
#include "config/config_new_item.h"
#include "config/config_rename.h"
#include "records/config_list_info.h"
#include "window/main_window.h"

CConfigDialogs::CConfigDialogs(CConfigManager& manager) : manager_(manager) {
    // The manager is told about this object. Only a reference to the manager is kept, so the
    // manager must outlive it.
    manager.setDialogs(this);
}

int CConfigDialogs::Run(QDialog& dialog) {
    CVarnisDatamatrixDlg& dlg = *manager_.window();
    // A window that owns its own messages is recorded as null, so the owner restored below is null
    // rather than the window itself.
    QWidget* previous = dlg.messageOwner() == &dlg ? nullptr : dlg.messageOwner();
    dlg.setMessageOwner(&dialog);
    // Messages raised while the dialog is open go to the dialog. The previous owner comes back
    // only after runDialog returns.
    const int result = dlg.prompt().runDialog(dialog);
    dlg.setMessageOwner(previous);
    return result;
}

void CConfigDialogs::CancelNewItem() {
    // The guarded pointer is null when no new-item dialog is open, so a call at any other time
    // does nothing.
    if (newItem_) newItem_->CancelDialog();
}

void CConfigDialogs::EndDialogs() {
    if (other_) other_->reject();
}

void CConfigDialogs::RunNewItem(bool downloadToDevice) {
    CVarnisDatamatrixDlg* dlg = manager_.window();
    if (!dlg) return;
    MainDialogState& s = dlg->state();
    if (downloadToDevice) {
        // Download to device: the load chooses its slot. The active mark goes
        // only when the load is sent, so a cancelled dialog leaves it.
        s.m_bPasteAsCopy = 0;
        s.m_bDownloadToDevice = 1;
    } else if (!s.m_bPasteAsCopy) {
        s.m_bDownloadToDevice = 0;
    }
    CConfigNewItem dialog(manager_, dlg);
    // The dialog lives on this stack frame, so the pointer must be cleared before it goes out of
    // scope. Otherwise CancelNewItem could reach a destroyed dialog.
    newItem_ = &dialog;
    Run(dialog);
    newItem_.clear();
}

void CConfigDialogs::RunRename() {
    CVarnisDatamatrixDlg* dlg = manager_.window();
    const CConfig* selected = manager_.Selected();
    // Without a window, without a selection or while the window is busy, rename is skipped without
    // a message.
    if (!dlg || !selected || dlg->state().m_bBusy) return;
    CConfigRename dialog(manager_, *selected, dlg);
    other_ = &dialog;
    Run(dialog);
    other_.clear();
}

void CConfigDialogs::RunInfo() {
    CVarnisDatamatrixDlg* dlg = manager_.window();
    if (!dlg) return;
    MainDialogState& s = dlg->state();
    // The configuration read for the information, into the dialog's fields.
    const CConfigListInfo& info = *CConfigListInfo::GetInstance();
    ConfigurationRecords& c = s.m_Configuration;
    const bool extended = s.m_bExtendedConfig != 0;
    info.ReadImageQuality(s.m_ConfigData, c.imageQuality);
    info.ReadCodeDefinition(s.m_ConfigData, c.codeDefinition);
    info.ReadFilters(s.m_ConfigData, c.filters);
    info.ReadProcessInterface(s.m_ConfigData, c.processInterface, extended);
    info.ReadTriggerSettings(s.m_ConfigData, c.trigger);
    // Composite options are read only for an extended configuration. Otherwise barCode keeps its
    // earlier contents.
    if (extended) info.ReadCompositeOptions(s.m_ConfigData, c.barCode);
    CConfigInfoDlg dialog(*dlg, dlg);
    other_ = &dialog;
    Run(dialog);
    other_.clear();
}

/*
 * Drives the configuration tree view and its button bar, which sit over the main dialog's controls
 * area, and keeps a store of configuration slots rebuilt from the state's configuration and group
 * lists. Each command on the selection copies the chosen slot into the shared MainDialogState
 * through FillSource, marks the state busy and posts a sensor command. reselect_ records which
 * item to select once the list is read again or refilled after a failure. The clipboard holds one
 * configuration for cut or copy. A paste either moves it at once or, for a copy, opens the
 * new-item dialog, which then calls MoveOrCopyClipboard with a name and a number. SetCommand keeps
 * each bar button and its menu action in step.
 */
#include "config/config_manager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

#include "config/config_tree_view.h"
#include "config/configuration_buttons.h"
#include "core/config_mngt.h"
#include "core/sensor_command.h"
#include "records/config_list_info.h"
#include "services/prompt.h"
#include "services/save_files.h"
#include "window/dialog_control.h"
#include "window/direct_call.h"
#include "window/main_window.h"

CConfigManager::CConfigManager() = default;

CConfigManager::~CConfigManager() {
    delete tree_.data();
    delete buttons_.data();
}

MainDialogState& CConfigManager::state() const {
    return dlg_->state();
}

// Attach must run before the other methods, since state(), Message and Post use dlg_ without a
// check.
void CConfigManager::Attach(CVarnisDatamatrixDlg& dlg) {
    dlg_ = &dlg;
    QWidget* host = dlg.controlsArea();
    // Over the picture's place, side by side: the bar's face reaches the
    // tree, so nothing of the picture beneath shows between them.
    const QRect treeArea(347, 30, 305, 370);
    buttons_ = new CConfigurationButtons(dlg, host);
    // The bar runs from x 162 up to the tree's left edge at 347, so it is 185 pixels wide, with
    // the tree's top of 30 and height of 370.
    buttons_->setGeometry(162, treeArea.top(), treeArea.left() - 162, treeArea.height());
    tree_ = new CConfigTreeView(*this, host);
    tree_->setGeometry(treeArea);
    tree_->LoadIcons(dlg.resources().picturePath(95));
    tree_->ReloadTexts();
    // Both widgets start hidden until ShowTree(true).
    ShowTree(false);
}

void CConfigManager::ReloadTexts() {
    if (buttons_) buttons_->LoadLanguageTexts();
    if (tree_) tree_->ReloadTexts();
}

// False before Attach; true only for the tree's inner tree widget, not for the view around it or
// the bar.
bool CConfigManager::TakesKeysOf(const QObject* widget) const {
    return tree_ && widget == tree_->tree();
}

void CConfigManager::ShowTree(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(tree_.data()), static_cast<QWidget*>(buttons_.data())}) {
        if (!w) continue;
        w->setVisible(shown);
        // Raising puts the shown widget above whatever else occupies the controls area.
        if (shown) w->raise();
    }
    // The tree may have been filled before the sensor page read the sensor's name.
    if (shown && tree_) tree_->ShowRootText();
}

int CConfigManager::Message(int textId, int buttons, int icon) {
    // The button and icon ints are cast to QMessageBox flags, so callers pass QMessageBox values
    // as ints and get the prompt's result back.
    return dlg_->prompt().message(dlg_->messageOwner(), dlg_->text(textId), dlg_->messageTitle(),
                                  static_cast<QMessageBox::Icon>(icon),
                                  static_cast<QMessageBox::StandardButtons>(buttons));
}

void CConfigManager::Post(int command) {
    // Busy is set before posting, so the rest of the dialog sees the command as outstanding.
    state().m_bBusy = 1;
    dlg_->PostSensorCommand(command);
}

const CConfig* CConfigManager::Selected() const {
    if (!tree_) return nullptr;
    QTreeWidgetItem* item = tree_->selectedItem();
    // Only a configuration item yields a slot; a group, the root or no selection gives nullptr.
    if (!item || item->data(0, CConfigTreeView::KindRole).toInt() != CConfigTreeView::ConfigItem)
        return nullptr;
    return store_.Find(item->data(0, CConfigTreeView::NumberRole).toInt());
}

// Returns the 1-based group number, or 0 for no selection or a non-group item; callers subtract 1,
// so 0 becomes -1 in the state.
int CConfigManager::SelectedGroup() const {
    if (!tree_) return 0;
    QTreeWidgetItem* item = tree_->selectedItem();
    if (!item || item->data(0, CConfigTreeView::KindRole).toInt() != CConfigTreeView::GroupItem) return 0;
    return item->data(0, CConfigTreeView::GroupRole).toInt();
}

// Tree and store numbers are 1-based and the state is 0-based: slot 5 in group 2 becomes index 4
// and group 1.
void CConfigManager::FillSource(const CConfig& c) {
    MainDialogState& s = state();
    s.m_nConfigIndex = c.number - 1;
    s.m_nGroup = c.group - 1;
    s.m_bNameEncoded = c.nameEncoded != 0;
    s.m_strConfigName = AddressedName(c);
}

void CConfigManager::RebuildFromConfigList() {
    const MainDialogState& s = state();
    store_ = BuildConfigStore(s.m_ConfigList, s.m_GroupList);
    if (tree_) tree_->FillTree();
    // Indexes 0 and 7 are the ones DisableNewCommand and DisableDownloadCommand switch off; every
    // list read turns them back on.
    SetCommand(0, true);
    SetCommand(7, true);
    dlg_->dialogControl().SetFileTransferButtons(0);
    dlg_->dialogControl().SetNewDeleteButtons(1);
    deletePending_ = false;
    // PasteClipboardConfig requires listValid_, so paste works again from here.
    listValid_ = true;
    // Last: its selection sets the commands for the item acted on.
    SelectAgain(true);
}

void CConfigManager::OnCommandFailed(int command) {
    // Only configuration commands are handled; any other failed command leaves the tree and the
    // flags as they are.
    switch (command) {
        case CMD_COPY_CONFIG:
        case CMD_MOVE_CONFIG:
        case CMD_DELETE_CONFIG:
        case CMD_ACTIVATE_CONFIG:
        case CMD_ACTIVATE_GROUP:
        case CMD_RENAME_CONFIG:
        case CMD_SET_GROUP_MASTER:
        case CMD_CREATE_CONFIG:
        case CMD_UPLOAD_CONFIG:
            // Paste, the Delete key and the active mark come back as the slots are.
            deletePending_ = false;
            listValid_ = true;
            if (tree_) tree_->FillTree();
            // false restores the item the command started from, not its target.
            SelectAgain(false);
            break;
        default:
            break;
    }
}

// reselect_ is used once. On success the target r.to is chosen, otherwise r.from, and r.from is
// also the fallback when the target has no item. For example, renaming slot 3 to 7 selects 7 after
// the list read, or 3 after a failure.
void CConfigManager::SelectAgain(bool done) {
    if (!reselect_ || !tree_) return;
    const Reselect r = *reselect_;
    reselect_.reset();
    const auto itemOf = [&](int n) { return r.group ? tree_->itemOfGroup(n) : tree_->itemOfConfig(n); };
    QTreeWidgetItem* item = itemOf(done ? r.to : r.from);
    if (!item) item = itemOf(r.from);
    if (!item) return;
    tree_->tree()->setCurrentItem(item);
    item->setSelected(true);
}

int CConfigManager::countConfigurations() const {
    int n = 0;
    // Counts occupied slots; empty slots test false.
    for (const auto& s : store_.configSlots) n += s ? 1 : 0;
    return n;
}

int CConfigManager::GetSelectedItemType() const {
    return tree_ ? tree_->GetSelectedItemType() : -1;
}

void CConfigManager::SetCommand(int index, bool on) {
    // Out-of-range indexes and calls before Attach are ignored; the bar button is
    // kFirstConfigButton + index and the menu action comes from kConfigMenuIds at the same index.
    if (index < 0 || index >= kConfigCommands || !dlg_) return;
    if (buttons_)
        if (QPushButton* b = buttons_->button(kFirstConfigButton + index)) b->setEnabled(on);
    if (QAction* a = dlg_->action(kConfigMenuIds[static_cast<std::size_t>(index)])) a->setEnabled(on);
}

void CConfigManager::ApplyCommandStates(const ConfigCommandStates& states) {
    for (int i = 0; i < kConfigCommands; ++i) SetCommand(i, states.on[static_cast<std::size_t>(i)]);
    dlg_->dialogControl().SetFileTransferButtons(states.fileTransfer);
    dlg_->dialogControl().SetNewDeleteButtons(states.newDelete);
}

void CConfigManager::DisableConfigCommands() {
    for (int i = 0; i < kConfigCommands; ++i) SetCommand(i, false);
    if (dlg_) dlg_->dialogControl().DisableConfigButtons();
}

void CConfigManager::DisableNewCommand() {
    SetCommand(0, false);
    if (dlg_) dlg_->dialogControl().SetNewDeleteButtons(-1);
}

void CConfigManager::DisableDownloadCommand() {
    SetCommand(7, false);
}

void CConfigManager::ClearClipboard() {
    clip_.reset();
    UpdatePasteCommand();
}

// A selection to restore after a list read belongs to its session: the
// first list of the next one starts at the root.
void CConfigManager::ForgetSession() {
    reselect_.reset();
}

void CConfigManager::UpdatePasteCommand() {
    // Skipped while the configuration view is being left.
    if (!dlg_ || state().m_bLeavingConfigView) return;
    QTreeWidgetItem* item = tree_ ? tree_->selectedItem() : nullptr;
    // Index 11 follows the selected item's kind and whether the clipboard holds a configuration.
    SetCommand(11, tree_ && PasteAllowed(tree_->KindOf(item), clipboardFilled()));
}

// --- Commands on the selection ---

int CConfigManager::CreateInSelectedGroup(const std::u16string& name, const std::u16string& numberText) {
    ClearClipboard();
    MainDialogState& s = state();
    // With no group selected the state's group becomes -1.
    s.m_nGroup = SelectedGroup() - 1;
    // Text that is not a number gives toInt 0, so the index becomes -1.
    s.m_nConfigIndex = QString::fromStdU16String(numberText).toInt() - 1;
    s.m_strConfigName = name;
    s.m_bNameEncoded = true;
    // A new configuration: its pages open one after the other.
    s.m_bEditorMode = 0;
    s.m_bEditExisting = 0;
    Post(CMD_CREATE_CONFIG);
    return 0;
}

void CConfigManager::DeleteSelectedConfig() {
    const CConfig* c = Selected();
    if (!c) return;
    // A copy is taken because RebuildFromConfigList replaces store_, which would leave c pointing
    // at a replaced entry.
    const CConfig source = *c;
    if (!ConfirmDestructiveStep(dlg_->prompt(), dlg_->messageOwner(), dlg_->text(6042),
                                dlg_->messageTitle())) {
        // Declining leaves the clipboard as it was.
        deletePending_ = false;
        return;
    }
    ClearClipboard();
    deletePending_ = true;
    FillSource(source);
    Post(CMD_DELETE_CONFIG);
}

void CConfigManager::EditSelectedConfig() {
    const CConfig* c = Selected();
    if (!c) return;
    const CConfig source = *c;
    ClearClipboard();
    FillSource(source);
    // 1 and 1 here, where CreateInSelectedGroup sets 0 and 0 for a new configuration.
    state().m_bEditorMode = 1;
    state().m_bEditExisting = 1;
    Post(CMD_EDIT_CONFIG);
}

void CConfigManager::ActivateSelected() {
    ClearClipboard();
    // The active mark goes before the command is sent; a later list read or a refill after a
    // failure shows it again.
    if (tree_) tree_->ClearActiveMark(activationKind_);
    // Kind 0 activates a configuration and kind 1 a group, and each keeps the same item selected
    // afterwards. Any other kind only clears the clipboard and the mark.
    if (activationKind_ == 0) {
        if (const CConfig* c = Selected()) {
            FillSource(*c);
            reselect_ = Reselect{false, c->number, c->number};
            Post(CMD_ACTIVATE_CONFIG);
        }
    } else if (activationKind_ == 1) {
        // The root (group 0) or a non-group selection sends nothing.
        if (const int g = SelectedGroup(); g > 0) {
            state().m_nGroup = g - 1;
            reselect_ = Reselect{true, g, g};
            Post(CMD_ACTIVATE_GROUP);
        }
    }
}

void CConfigManager::GetMasterRequestType(int button) {
    QTreeWidgetItem* item = tree_ ? tree_->selectedItem() : nullptr;
    // The master state is read from the selected item's icon; button 1 is passed as a flag to
    // MasterRequestType.
    const int master = MasterStateOfIcon(CConfigTreeView::IconOf(item));
    state().m_nMasterType = MasterRequestType(master, button == 1);
}

void CConfigManager::SetSelectedAsGroupMaster() {
    const CConfig* c = Selected();
    if (!c) return;
    const CConfig source = *c;
    ClearClipboard();
    FillSource(source);
    Post(CMD_SET_GROUP_MASTER);
}

int CConfigManager::RenameSelectedConfig(const CConfig& source, const std::u16string& newName,
                                         const std::u16string& numberText) {
    // An empty name or a number below 1 is refused with -1 before anything changes.
    if (newName.empty() || source.number < 1) return -1;
    const CConfig kept = source;
    ClearClipboard();
    FillSource(kept);
    MainDialogState& s = state();
    s.m_nTargetIndex = QString::fromStdU16String(numberText).toInt() - 1;
    s.m_strTargetName = newName;
    // For source 3 and number text "7", the target index is 6 and the reselect goes from 3 to 7.
    reselect_ = Reselect{false, kept.number, s.m_nTargetIndex + 1};
    Post(CMD_RENAME_CONFIG);
    return 0;
}

QString CConfigManager::RememberedFolder(const QString& value) const {
    return StartFolder(&dlg_->settings(), value, dlg_->programPaths().documents);
}

void CConfigManager::RememberFolder(const QString& value, const QString& path) {
    // A folder that cannot be stored never stops the transfer; the operator learns it.
    if (!::RememberFolder(dlg_->settings(), value, QFileInfo(path).absolutePath()))
        dlg_->WarnSettingsNotSaved();
}

void CConfigManager::SaveConfigToFile() {
    const CConfig* c = Selected();
    if (!c) return;
    const CConfig source = *c;
    // The dialog adds the extension itself, before it asks about replacing a
    // file: a name added to afterwards would replace one without a question.
    const QString path = dlg_->prompt().saveFileName(dlg_->messageOwner(), dlg_->text(6061),
                                                     RememberedFolder(QStringLiteral("UploadFromDevice")),
                                                     dlg_->text(6062), dlg_->text(6064).trimmed());
    // On cancel only the tree is repainted; nothing is posted and the clipboard stays.
    if (path.isEmpty()) {
        if (tree_) tree_->update();
        return;
    }
    RememberFolder(QStringLiteral("UploadFromDevice"), path);
    state().m_strConfigFile = path.toStdU16String();
    FillSource(source);
    if (tree_) tree_->RemoveCutMark();
    ClearClipboard();
    Post(CMD_DOWNLOAD_CONFIG);
}

void CConfigManager::UploadIntoSlot(int number, const std::u16string& name, const std::u16string& path) {
    ClearClipboard();
    // The loaded configuration may become the active one; the list read
    // after the load (or the refill after a failure) shows the mark again.
    int kind = -1;
    if (tree_) tree_->ClearActiveMark(kind);
    MainDialogState& s = state();
    CConfig slot;
    slot.number = number;
    slot.name = name;
    slot.group = SelectedGroup();
    // Kept for ActivationAfterUpload, which reads it once.
    uploaded_ = slot;
    s.m_strConfigFile = path;
    s.m_bNameEncoded = true;
    s.m_strConfigName = name;
    s.m_nGroup = slot.group - 1;
    s.m_nConfigIndex = number - 1;
    Post(CMD_UPLOAD_CONFIG);
}

// Returns the activation command that matches the selection type, or 0 when nothing was uploaded
// or the selection is neither type 0 nor 1. uploaded_ is cleared in every case where it was set.
int CConfigManager::ActivationAfterUpload() {
    if (!uploaded_) return 0;
    const CConfig slot = *uploaded_;
    uploaded_.reset();
    const int type = GetSelectedItemType();
    if (type == 0) {
        FillSource(slot);
        return CMD_ACTIVATE_CONFIG;
    }
    if (type == 1) {
        state().m_nGroup = slot.group - 1;
        return CMD_ACTIVATE_GROUP;
    }
    return 0;
}

void CConfigManager::RequestConfigInfo() {
    const CConfig* c = Selected();
    if (!c) return;
    MainDialogState& s = state();
    FillSource(*c);
    s.m_strInfoName = c->name;
    // A group name is found by indexing groupNames with the group number itself; ungrouped
    // configurations show a localized text plus " (0)".
    s.m_strInfoGroup = c->group >= 1 ? store_.groupNames[static_cast<std::size_t>(c->group)]
                                     : dlg_->text(7144).toStdU16String() + u" (0)";
    Post(CMD_GET_INFO_CONFIG);
}

// --- Clipboard ---

int CConfigManager::UsesTriggerWindow(const CConfig& config) {
    MainDialogState& s = state();
    ParameterList list;
    const std::u16string name = AddressedName(config);
    // A command still out (the list read after the last change) is waited
    // for: refused, the check would leave the clipboard's rule unknown. So
    // does the session's end (the reset emptied the clipboard).
    if (WaitForOutstandingCommands(*dlg_) != 0) return -2;
    const bool extended = s.m_bExtendedConfig != 0;
    // GetInfoConfig gets the 0-based number and group and fills list with the configuration's
    // parameters.
    const int status = RunDirectCall(*dlg_, [&config, &name, &list, extended] {
        return CConfigMngt::GetInfoConfig(config.number - 1, config.nameEncoded != 0, name, config.group - 1,
                                          list, extended);
    });
    if (status != 0) {
        // Refused or ended: nothing to show; no reply: the loss with its cause.
        ShowDirectCallFailure(*dlg_, status);
        return -2;
    }
    CConfigListInfo::GetInstance()->ReadTriggerSettings(list, s.m_Configuration.trigger);
    return s.m_Configuration.trigger.TriggerWindow == 1 ? -1 : 0;
}

int CConfigManager::TakeToClipboard(bool copy) {
    // Any earlier clipboard content is dropped first. A copy also removes an earlier cut mark.
    ClearClipboard();
    if (copy && tree_) tree_->RemoveCutMark();
    // During a drag the dragged configuration is taken, otherwise the selection.
    const CConfig* c = tree_ && tree_->dragging() ? store_.Find(tree_->dragNumber()) : Selected();
    if (!c) return -1;
    const CConfig source = *c;
    clip_ = source;
    clipCopy_ = copy;
    if (!copy && tree_) tree_->MarkAsCut(source.number);
    int r = 0;
    // Only ungrouped configurations are checked; a grouped one always has r 0.
    if (source.group == 0) {
        r = UsesTriggerWindow(source);
        // The check's wait may have refilled the tree: the mark again.
        if (!copy && tree_ && clip_) tree_->MarkAsCut(source.number);
    }
    // A result of -1 or -2 forbids pasting into a group; 0 allows it.
    mayPasteIntoGroup_ = r == 0 ? 1 : 0;
    // Refused or not, the configuration stays on the clipboard.
    UpdatePasteCommand();
    return r;
}

int CConfigManager::Cut() {
    return TakeToClipboard(false);
}
int CConfigManager::Copy() {
    return TakeToClipboard(true);
}

void CConfigManager::PasteClipboardConfig() {
    if (!listValid_ || !clip_) return;
    // A configuration that may not go into a group is refused when a group is the target.
    if (mayPasteIntoGroup_ == 0 && SelectedGroup() > 0) {
        Message(5999);
        if (tree_) tree_->clearDragging();
        if (tree_) tree_->RemoveCutMark();
        // A cut is dropped; a copy stays, and Paste with it.
        if (!clipCopy_) ClearClipboard();
        return;
    }
    state().m_bPasteAsCopy = 1;
    // Checked before the branch, and 0 means a slot is free.
    const bool free = CheckFreeSlot() == 0;
    if (clipCopy_) {
        if (free) {
            // A copy is finished by the new-item dialog, if one is set, which asks for a name and
            // a number.
            if (dialogs_) dialogs_->RunNewItem(false);
        } else {
            Message(6036);
            ClearClipboard();
        }
        return;
    }
    // A cut moves at once with an empty name and number; -1 means the clipboard is empty or the
    // target is the source's own group.
    if (MoveOrCopyClipboard({}, {}) == -1) {
        Message(6035);
        // With a free slot the refused cut is dropped; with all used it stays.
        if (free) {
            if (tree_) tree_->RemoveCutMark();
            ClearClipboard();
        }
    }
}

int CConfigManager::MoveOrCopyClipboard(const std::u16string& name, const std::u16string& numberText) {
    if (!clip_) return -1;
    // During a drag the drop group is the target, otherwise the selected group.
    const int targetGroup = tree_ && tree_->dragging() ? tree_->dropGroup() : SelectedGroup();
    const CConfig source = *clip_;
    MainDialogState& s = state();
    if (!clipCopy_) {
        // Moving into the same group does nothing and keeps the clipboard.
        if (source.group == targetGroup) return -1;
        FillSource(source);
        // The target is the display name (sent encoded), never its escaped form.
        s.m_strTargetName = source.name;
        s.m_nTargetGroup = targetGroup - 1;
        // A move keeps the slot number and changes only the group.
        s.m_nTargetIndex = source.number - 1;
        ClearClipboard();
        Post(CMD_MOVE_CONFIG);
        return 0;
    }
    FillSource(source);
    s.m_nTargetGroup = targetGroup - 1;
    s.m_strTargetName = name;
    s.m_nTargetIndex = QString::fromStdU16String(numberText).toInt() - 1;
    // A copy keeps the clipboard filled, so it can be pasted again.
    Post(CMD_COPY_CONFIG);
    return 0;
}

/*
 * Names a new configuration and picks its free slot for one of three jobs chosen by the main
 * window's state: pasting the clipboard as a copy, loading a file into the sensor, or creating an
 * empty configuration in the selected group. The constructor fills the edit and the title for that
 * job. OnOK checks the name and then hands the work to the manager. For a load it first asks for
 * the file, stores its folder in the settings, and refuses a missing, empty or oversized file.
 * Cancelling by either escape path clears the download flag.
 */
#include "config/config_new_item.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "config/config_manager.h"
#include "config/config_tree_view.h"
#include "core/text_escape.h"
#include "services/save_files.h"
#include "window/main_window.h"

namespace {

// A sensor's configuration (its parameter lists and a few taught pictures at
// most) stays far below this: a larger file holds no configuration, and
// sending it would hold its whole base64 text in memory on both sides.
constexpr qint64 kLargestConfigFileMB = 8;
// Text ids of the two refusals: both take the shown path, and the size text also takes the limit
// in megabytes.
constexpr int kFileEmpty = 6141;
constexpr int kFileTooLarge = 6142;

}  // namespace

CConfigNewItem::CConfigNewItem(CConfigManager& manager, QWidget* parent)
    : ConfigNameDialog(manager, 1000, 32863, 1144, parent) {
    setObjectName(QStringLiteral("CConfigNewItem"));
    CVarnisDatamatrixDlg& dlg = *manager.window();
    const MainDialogState& s = dlg.state();
    // The clipboard's name is offered only when pasting as a copy with something on the clipboard;
    // otherwise the default name text is used.
    const bool paste = s.m_bPasteAsCopy && manager.clipboard();
    edit_->setText(paste ? QString::fromStdU16String(manager.clipboard()->name) : dlg.text(8004));
    // -1 matches no slot, so the first free number is preselected.
    FillNumbers(manager.store().FreeNumbers(), -1);
    escapeFlag_ = false;
    label_->setText(dlg.text(8000));
    ok_->setText(dlg.text(9203));
    escape_->setText(dlg.text(9202));
    setWindowTitle(dlg.text(paste ? 9503 : s.m_bDownloadToDevice ? 9502 : 9500));
}

void CConfigNewItem::OnEscape() {
    escapeFlag_ = true;
    manager_.window()->state().m_bDownloadToDevice = 0;
}

// done(Rejected) bypasses reject(), so OnEscape never runs on this path; the flag is cleared here
// instead.
void CConfigNewItem::CancelDialog() {
    manager_.window()->state().m_bDownloadToDevice = 0;
    QDialog::done(QDialog::Rejected);
}

QString CConfigNewItem::AskConfigFile() {
    CVarnisDatamatrixDlg& dlg = *manager_.window();
    const auto refuse = [&](const QString& text) {
        dlg.prompt().message(dlg.messageOwner(), text, dlg.messageTitle(), QMessageBox::Information);
    };
    // A missing, empty or too large file asks again; only a cancelled file dialog or an acceptable
    // file ends the loop.
    for (;;) {
        const QString folder =
            StartFolder(&dlg.settings(), QStringLiteral("DownloadToDevice"), dlg.programPaths().documents);
        const QString path = dlg.prompt().openFileName(this, dlg.text(6060), folder, dlg.text(6062));
        if (path.isEmpty()) {
            CancelDialog();
            // The dialog is already done here; OnOK sees this text and returns without accepting.
            return QStringLiteral("-1");
        }
        // A folder that cannot be stored never stops the load; the operator learns it.
        if (!RememberFolder(dlg.settings(), QStringLiteral("DownloadToDevice"),
                            QFileInfo(path).absolutePath()))
            dlg.WarnSettingsNotSaved();
        if (!FileExists(path.toStdU16String())) {
            manager_.Message(6052);
            continue;
        }
        // The sensor judges what the file holds; a file that cannot be a
        // configuration by its size alone never goes to it.
        const qint64 size = QFileInfo(path).size();
        const QString shown = QDir::toNativeSeparators(path);
        if (size == 0)
            refuse(dlg.text(kFileEmpty).arg(shown));
        else if (size > kLargestConfigFileMB * 1024 * 1024)
            refuse(dlg.text(kFileTooLarge).arg(shown).arg(kLargestConfigFileMB));
        else
            return path;
    }
}

void CConfigNewItem::OnOK() {
    CVarnisDatamatrixDlg& dlg = *manager_.window();
    MainDialogState& s = dlg.state();
    if (CConfigTreeView* tree = manager_.tree())
        tree->m_bTriggerWindowAllowed = tree->GetSelectedItemType() == 0;
    const std::u16string name = edit_->text().toStdU16String();
    if (const int check = CheckNewName(name, escapeFlag_); check != 0) {
        // Result 6038 beeps and result 46524 selects the whole name; any other failure selects the
        // first kConfigNameLength characters. The dialog stays open.
        CheckMessage(check, check == 6038, check == 46524);
        return;
    }
    messageShown_ = false;
    const std::u16string number = combo_->currentText().toStdU16String();
    if (s.m_bPasteAsCopy && manager_.clipboard()) {
        // The list is marked invalid before the clipboard's move or copy is made.
        manager_.setListValid(false);
        if (manager_.MoveOrCopyClipboard(TrimName(name), number) == -1) {
            manager_.Message(6035);
            // On refusal the dialog stays open; the quiet flag keeps the focus moves after the
            // message from starting a check.
            messageShown_ = true;
            return;
        }
    } else if (s.m_bDownloadToDevice) {
        const QString path = AskConfigFile();
        if (path == QStringLiteral("-1")) return;
        // The dialog closes and the flag clears before the upload starts.
        accept();
        s.m_bDownloadToDevice = 0;
        // The slot is taken from the combo item's data, the number itself, not from its shown
        // text.
        manager_.UploadIntoSlot(combo_->currentData().toInt(), name, path.toStdU16String());
        return;
    } else {
        manager_.CreateInSelectedGroup(TrimName(name), number);
    }
    accept();
}

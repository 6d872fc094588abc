// The shared records name a member "slots": they come before any Qt header.
#include "core/misc_checks.h"

#include "connection/connect_netscan.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "connection/bookmark.h"
#include "connection/mac_lookup.h"
#include "connection/search_failure.h"
#include "controls/grid_ctrl.h"
#include "core/config_mngt.h"
#include "core/text_escape.h"
#include "sonvira/sonvira.h"
#include "window/main_window.h"

namespace {

// Error shown for the network row (fields 0 to 3): when a field is empty on Add, when a field
// fails the octet check on focus-out, and when re-registering a zone returns
// SONVIRA_NOT_NETWORK_ADDRESS.
constexpr int kErrorNetworkOctet = -14210;
// The mask-row counterpart of kErrorNetworkOctet (fields 4 to 7, and SONVIRA_INVALID_SUBNET on
// re-registration).
constexpr int kErrorMaskOctet = -14211;
// Shown when Start is clicked with no zone listed.
constexpr int kErrorNoZones = -19040;
// Shown by the Delete button when no zone line is both current and selected.
constexpr int kErrorNoZoneSelected = -19041;
// PostFromLibrary passes on to the GUI thread only posts whose message equals this value; any
// others are just freed.
constexpr unsigned kWmUser = 0x400;
// Background of the grid's header cells, set through the default cells in SetupGrid.
constexpr COLORREF kHeaderColour = 0x3599FF;
// Background of the body rows, set again at each opening and at each search start.
constexpr COLORREF kRowColour = 0xFFFFFF;
// The one family of sensors this program serves.
constexpr const char* kServedType = "K7M";

// Object name from a control id: 1174 gives "id1174", and the eight octet fields are "id1174" to
// "id1181".
QString idName(int id) {
    return QStringLiteral("id%1").arg(id);
}

}  // namespace

// Context given to the library for one sweep. It holds the library's target, the dialog that posts
// go to, and the sweep's id, which lets queued posts from a stopped sweep be dropped. sweep_ owns
// it, and StopSweep closes and frees it.
struct CConnectNetscan::SweepTarget {
    VtWindowTarget target{};
    CConnectNetscan* dialog = nullptr;
    int id = 0;
};

// Built once. The per-opening reset of grid, zones, fields and shared state is done by
// OnInitDialog.
CConnectNetscan::CConnectNetscan(CVarnisDatamatrixDlg& dlg, CBookmark& bookmarks, QWidget* parent)
    : QDialog(parent), dlg_(dlg), bookmarks_(bookmarks) {
    setObjectName("CConnectNetscan");
    setModal(true);
    CreateControls();
    SetupGrid();
    ReloadTexts();
}

CConnectNetscan::~CConnectNetscan() {
    // Nothing of the sweep may reach a destroyed dialog; its zones go with it.
    StopSweep();
    Sonvira_CleanSubnetList();
}

// Fixed layout: the zone box at the top with the network row at y 30 and the mask row at y 62, the
// zone list at the right, and the found-sensor grid and its buttons below.
void CConnectNetscan::CreateControls() {
    setFixedSize(600, 580);
    zoneGroup_ = new QGroupBox(this);
    zoneGroup_->setObjectName(idName(1138));
    zoneGroup_->setGeometry(8, 6, 584, 170);
    networkLabel_ = new QLabel(this);
    networkLabel_->setObjectName(idName(1139));
    networkLabel_->setGeometry(20, 30, 130, 22);
    maskLabel_ = new QLabel(this);
    maskLabel_->setObjectName(idName(1126));
    maskLabel_->setGeometry(20, 62, 130, 22);
    // Field i goes in column i % 4 at x = 154 + 50 * column. For example, i = 5 is column 1 of the
    // mask row, at x 204, y 62. Columns 1 to 3 get a dot label 10 pixels to their left.
    for (std::size_t i = 0; i < octets_.size(); ++i) {
        auto* octet = new QLineEdit(this);
        octet->setObjectName(idName(1174 + int(i)));
        // Three digits at most; CheckOctetField selects those three after an error.
        octet->setMaxLength(3);
        octet->setAlignment(Qt::AlignCenter);
        const int column = int(i % 4);
        octet->setGeometry(154 + column * 50, i < 4 ? 30 : 62, 40, 24);
        if (column > 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setGeometry(154 + column * 50 - 10, i < 4 ? 30 : 62, 8, 24);
            dot->setAlignment(Qt::AlignCenter);
        }
        // textEdited comes only from the user, not from setText, so the prefill in OnInitDialog
        // sets Add's state itself.
        connect(octet, &QLineEdit::textEdited, this, &CConnectNetscan::OnOctetChanged);
        octets_[i] = octet;
    }
    // Makes a button named after its id. With autoDefault off, focus alone does not make it the
    // default.
    auto button = [this](int id, int x, int y, int w = 110) {
        auto* b = new QPushButton(this);
        b->setObjectName(idName(id));
        b->setGeometry(x, y, w, 26);
        b->setAutoDefault(false);
        return b;
    };
    add_ = button(1070, 20, 96);
    delete_ = button(1071, 20, 130);
    start_ = button(1072, 20, 214, 150);
    zones_ = new QListWidget(this);
    zones_->setObjectName(idName(1008));
    zones_->setGeometry(360, 28, 220, 136);
    // Delete follows whether a zone line is current, except during a scan or while the window is
    // busy.
    connect(zones_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_bScanning || dlg_.state().m_bBusy) return;
        delete_->setEnabled(row >= 0);
    });
    // A search turns Delete off and leaves its zone current: a click on that
    // zone changes no row, yet must turn Delete on again.
    connect(zones_, &QListWidget::itemClicked, this, [this](QListWidgetItem* zone) {
        if (m_bScanning || dlg_.state().m_bBusy) return;
        delete_->setEnabled(zone->isSelected());
    });
    foundGroup_ = new QGroupBox(this);
    foundGroup_->setObjectName(idName(1140));
    foundGroup_->setGeometry(8, 184, 584, 352);
    // Created empty; SetupGrid gives it rows and columns.
    grid_ = new CGridCtrl(0, 0, 0, 0, this);
    grid_->setObjectName(idName(1172));
    grid_->setGeometry(16, 248, 572, 248);
    // Every grid notification goes to OnGridNotify; the handler returns 0 for all of them.
    grid_->SetNotifyHandler([this](const GridNotifyRecord& n) {
        OnGridNotify(n);
        return 0;
    });
    // The grid can ask whether the dialog is scanning or the window is busy.
    grid_->SetBusyQuery([this] { return m_bScanning || dlg_.state().m_bBusy; });
    connect_ = button(1015, 16, 502);
    save_ = button(1016, 134, 502);
    saveAll_ = button(1017, 252, 502);
    help_ = button(1069, 246, 546);
    // escape_ leaves through OnEscape with Rejected, close_ through OnClose with Accepted.
    escape_ = button(2, 364, 546);
    close_ = button(1, 482, 546);

    connect(add_, &QPushButton::clicked, this, &CConnectNetscan::OnAddZone);
    connect(delete_, &QPushButton::clicked, this, &CConnectNetscan::OnDeleteZone);
    connect(start_, &QPushButton::clicked, this, &CConnectNetscan::OnStartSearch);
    connect(connect_, &QPushButton::clicked, this, &CConnectNetscan::OnConnect);
    connect(save_, &QPushButton::clicked, this, &CConnectNetscan::OnButtonSave);
    connect(saveAll_, &QPushButton::clicked, this, &CConnectNetscan::OnButtonSaveall);
    connect(help_, &QPushButton::clicked, this, &CConnectNetscan::OnHelp);
    connect(escape_, &QPushButton::clicked, this, &CConnectNetscan::OnEscape);
    connect(close_, &QPushButton::clicked, this, &CConnectNetscan::OnClose);
    // The group boxes frame controls made before them: behind those, or a
    // click on "Start search" lands on the box.
    foundGroup_->lower();
    zoneGroup_->lower();
    // Only the children that exist now are filtered. This covers all octet fields (focus-out
    // checks) and all buttons, lists and the grid (key handling).
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Four columns, one fixed header row and ten body rows. The widths 143 + 3 × 136 = 551 fit the
// 572-pixel grid.
void CConnectNetscan::SetupGrid() {
    grid_->SetEditable(false);
    grid_->SetColumnCount(4);
    grid_->SetFixedRowCount(1);
    grid_->SetRowCount(11);
    grid_->SetRowHeight(0, 23);
    for (int r = 1; r < grid_->GetRowCount(); ++r) grid_->SetRowHeight(r, 22);
    grid_->SetColumnWidth(0, 143);
    for (int c = 1; c < 4; ++c) grid_->SetColumnWidth(c, 136);
    for (int c = 0; c < 4; ++c)
        grid_->SetCellFormat(0, c,
                             CellFormat::kCenter | CellFormat::kVCenter | CellFormat::kSingleLine |
                                 CellFormat::kNoPrefix | CellFormat::kEndEllipsis);
    // Three of the four default cells get the header colour: both whose second flag is set, and
    // the one with the first flag set and the second not.
    for (bool fixedRow : {true, false}) grid_->GetDefaultCell(fixedRow, true)->SetBackColour(kHeaderColour);
    grid_->GetDefaultCell(true, false)->SetBackColour(kHeaderColour);
}

// Start shows 8815 while m_bScanning is set and 8805 otherwise, the same switch OnStartSearch and
// OnScanMessage make.
void CConnectNetscan::ReloadTexts() {
    setWindowTitle(dlg_.text(1075));
    zoneGroup_->setTitle(dlg_.text(8800));
    networkLabel_->setText(dlg_.text(8801));
    maskLabel_->setText(dlg_.text(8802));
    add_->setText(dlg_.text(8803));
    delete_->setText(dlg_.text(8804));
    start_->setText(dlg_.text(m_bScanning ? 8815 : 8805));
    foundGroup_->setTitle(dlg_.text(8806));
    connect_->setText(dlg_.text(8807));
    save_->setText(dlg_.text(8808));
    saveAll_->setText(dlg_.text(8809));
    escape_->setText(dlg_.text(9202));
    help_->setText(dlg_.text(9205));
    close_->setText(dlg_.text(8705));
    // A cell height of 15 pixels: about 12 pixels of letter.
    QFont font(dlg_.text(10002));
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    grid_->setFont(font);
    // The header cells take texts 8811 to 8814, one per column.
    for (int c = 0; c < 4; ++c) grid_->SetCellText(0, c, dlg_.text(8811 + c));
}

// --- Opening ---

void CConnectNetscan::OnInitDialog() {
    // Back to 11 rows each opening: this drops any rows ShowNewestSensor inserted during an
    // earlier sweep, then empties and deselects every body cell.
    grid_->SetRowCount(11);
    for (int r = 1; r < grid_->GetRowCount(); ++r) {
        grid_->SetRowHeight(r, 22);
        for (int c = 0; c < 4; ++c) grid_->SetCellState(r, c, 0);
    }
    for (int r = 1; r < grid_->GetRowCount(); ++r)
        for (int c = 0; c < 4; ++c) grid_->SetCellText(r, c, QString());
    grid_->SetRowsBackColor(kRowColour);
    grid_->m_MouseMode = GridMouseMode::kFilledRows;
    ReloadTexts();
    // Escape and F1 set this flag; only a new opening clears it.
    m_bSkipFieldChecks = false;
    // The list and, at 592 and 593, the shared zone arrays start empty together, so list row i and
    // array index i keep naming the same zone.
    zones_->clear();
    // Close, Escape, Help and Add are on; Start is off because no zone is listed.
    EnableControls(false);

    std::u16string address, mask;
    // Prefills the network row with the network GetNetworkIP derives from this machine's address
    // and mask, and the mask row with that mask; Add is then ready with the focus on it.
    if (CMisc::GetLocalAddresses(address, mask) == 0) {
        std::u16string network;
        CConfigMngt::GetNetworkIP(address, mask, network);
        const auto net = CMisc::SplitAddress(network);
        const auto bits = CMisc::SplitAddress(mask);
        for (std::size_t i = 0; i < 4; ++i) {
            octets_[i]->setText(QString::number(net[i]));
            octets_[i + 4]->setText(QString::number(bits[i]));
        }
        add_->setEnabled(true);
        add_->setDefault(true);
        add_->setFocus();
    } else {
        octets_[0]->setFocus();
        add_->setEnabled(false);
    }
    // Whatever EnableControls did, these start off: no zone is listed and no sensor has been found
    // yet.
    for (QPushButton* b : {saveAll_, save_, connect_, delete_, start_}) b->setEnabled(false);
    // Texts as opened; CheckOctetField puts a field's text back from here when it has been
    // emptied.
    for (std::size_t i = 0; i < octets_.size(); ++i) m_strSavedOctets[i] = octets_[i]->text();

    MainDialogState& s = dlg_.state();
    // While open, the main window's messages (for example, the save questions) are owned by this
    // dialog; done() sets the owner back to null.
    dlg_.setMessageOwner(this);
    s.m_bUseMessageOwner = 1;
    s.m_arrZoneMasks.clear();
    s.m_arrZoneNetworks.clear();
    s.m_nZoneCount = 0;
    s.m_bConnectFromScan = 0;
    // Marks this dialog as open in the shared state; Leave and done() set it back to 0.
    s.m_nOpenDialog = 3;
}

// --- Octet fields ---

void CConnectNetscan::OnOctetChanged() {
    // Typing during a scan changes no button.
    if (m_bScanning) return;
    bool all = true;
    // Add is on only while all eight fields hold text. Filling them turns Delete off, since a new
    // zone is being typed rather than a listed one picked.
    for (QLineEdit* o : octets_) all = all && !o->text().isEmpty();
    add_->setEnabled(all);
    if (all) delete_->setEnabled(false);
}

bool CConnectNetscan::CheckOctetField(int index) {
    QLineEdit* field = octets_[std::size_t(index)];
    // No check when the Escape or F1 flag is set, during a scan, or when the focus went to the
    // Escape button, so leaving never stops at an error box.
    if (m_bSkipFieldChecks || m_bScanning || QApplication::focusWidget() == escape_) return true;
    if (CMisc::IsValidOctet(field->text().toStdU16String())) return true;
    // Set while the box is up: the focus-out the box itself causes then queues no second check
    // (see eventFilter).
    checking_ = true;
    dlg_.errors().ShowError(index < 4 ? kErrorNetworkOctet : kErrorMaskOctet);
    checking_ = false;
    // An emptied field gets back the text it had when the dialog opened; the whole field is then
    // selected so typing replaces it.
    if (field->text().isEmpty()) field->setText(m_strSavedOctets[std::size_t(index)]);
    field->setFocus();
    field->setSelection(0, 3);
    return false;
}

// --- Zones ---

bool CConnectNetscan::IsValidMask(const std::array<int, 4>& m, const std::array<QString, 4>& texts) const {
    // Every mask text must pass the octet check.
    for (const QString& t : texts)
        if (!CMisc::IsValidOctet(t.toStdU16String())) return false;
    const QString dotted = QStringLiteral("%1.%2.%3.%4").arg(m[0]).arg(m[1]).arg(m[2]).arg(m[3]);
    // All zeros and all 255s are refused.
    if (dotted == QStringLiteral("0.0.0.0") || dotted == QStringLiteral("255.255.255.255")) return false;
    return m[1] <= m[0] && m[2] <= m[1] && m[3] <= m[2];
}

void CConnectNetscan::OnAddZone() {
    if (m_bScanning) return;
    std::array<QString, 4> net, mask;
    std::array<int, 4> netNumbers{}, maskNumbers{};
    for (std::size_t i = 0; i < 4; ++i) {
        net[i] = octets_[i]->text();
        mask[i] = octets_[i + 4]->text();
        netNumbers[i] = net[i].toInt();
        maskNumbers[i] = mask[i].toInt();
    }
    // An empty network field shows an error. A field that fails the octet check just returns here,
    // without a box.
    for (const QString& t : net)
        if (t.isEmpty()) return dlg_.errors().ShowError(kErrorNetworkOctet);
    for (const QString& t : net)
        if (!CMisc::IsValidOctet(t.toStdU16String())) return;
    for (const QString& t : mask)
        if (t.isEmpty()) return dlg_.errors().ShowError(kErrorMaskOctet);
    if (!IsValidMask(maskNumbers, mask)) return;
    // Both addresses are rebuilt from the parsed numbers rather than taken from the typed texts.
    const std::u16string network =
        CMisc::FormatAddress(netNumbers[0], netNumbers[1], netNumbers[2], netNumbers[3]);
    const std::u16string maskText =
        CMisc::FormatAddress(maskNumbers[0], maskNumbers[1], maskNumbers[2], maskNumbers[3]);
    // The zones change: a sweep still running after its first find ends first.
    StopSweep();
    // The library registers the zone. Only on SONVIRA_OK is it listed and its mask and network
    // appended, keeping list row and array index in step. Add is then off until a new zone is
    // typed.
    switch (CConfigMngt::AddSubnet(network, maskText)) {
        case SONVIRA_OK: {
            zones_->addItem(QString::fromStdU16String(network));
            dlg_.state().m_arrZoneMasks.push_back(maskText);
            dlg_.state().m_arrZoneNetworks.push_back(network);
            start_->setEnabled(true);
            add_->setEnabled(false);
            zones_->setFocus();
            break;
        }
        case SONVIRA_NOT_NETWORK_ADDRESS:
            dlg_.prompt().message(this, dlg_.text(5996), dlg_.messageTitle(), QMessageBox::Information);
            break;
        case SONVIRA_INVALID_SUBNET:
            dlg_.prompt().message(this, dlg_.text(5997), dlg_.messageTitle(), QMessageBox::Information);
            break;
        // Any other result shows nothing and lists nothing.
        default:
            break;
    }
}

// Removes list row, mask and network at the same index, then rebuilds the library's whole zone
// list from the remaining rows. The sweep is stopped first because the zones change under it.
void CConnectNetscan::RemoveZone(int line) {
    StopSweep();
    delete zones_->takeItem(line);
    auto& masks = dlg_.state().m_arrZoneMasks;
    auto& networks = dlg_.state().m_arrZoneNetworks;
    if (std::size_t(line) < masks.size()) masks.erase(masks.begin() + line);
    if (std::size_t(line) < networks.size()) networks.erase(networks.begin() + line);
    // As a list box after a deletion: nothing selected.
    zones_->setCurrentRow(-1);
    zones_->clearSelection();
    RegisterZones();
    delete_->setEnabled(false);
}

// The current line must also be selected: a current row without a selection counts as none.
void CConnectNetscan::OnDeleteZone() {
    if (m_bScanning) return;
    const int line = zones_->currentRow();
    if (line < 0 || !zones_->currentItem() || !zones_->currentItem()->isSelected())
        return dlg_.errors().ShowError(kErrorNoZoneSelected);
    RemoveZone(line);
}

// Empties the library's list and registers each listed zone again with the mask at its index, or
// an empty mask if the array is shorter. The first refusal shows its error and leaves the later
// zones unregistered.
void CConnectNetscan::RegisterZones() {
    Sonvira_CleanSubnetList();
    const auto& masks = dlg_.state().m_arrZoneMasks;
    for (int i = 0; i < zones_->count(); ++i) {
        const std::u16string mask = std::size_t(i) < masks.size() ? masks[std::size_t(i)] : std::u16string();
        const int r = CConfigMngt::AddSubnet(zones_->item(i)->text().toStdU16String(), mask);
        if (r == SONVIRA_NOT_NETWORK_ADDRESS) return dlg_.errors().ShowError(kErrorNetworkOctet);
        if (r == SONVIRA_INVALID_SUBNET) return dlg_.errors().ShowError(kErrorMaskOctet);
    }
    // With no zone left, Start goes off and Add on for typing a new one.
    if (zones_->count() == 0) {
        start_->setEnabled(false);
        add_->setEnabled(true);
    }
}

// --- The sweep ---

void CConnectNetscan::OnStartSearch() {
    if (zones_->count() == 0) return dlg_.errors().ShowError(kErrorNoZones);
    // While scanning, Start acts as Stop. The sweep ends and the buttons end up as
    // EnableControls(false) sets them from zones and found rows.
    if (m_bScanning) {
        EnableControls(true);
        StopSweep();
        EnableControls(false);
        m_bScanning = false;
        start_->setText(dlg_.text(8805));
        return;
    }
    // The sweep starts before the dialog changes: a start the library
    // refuses leaves the list, the buttons and the cursor as they were.
    if (const int refused = StartSweep(); refused != SONVIRA_OK)
        return ShowSearchFailure(dlg_, this, refused);
    start_->setText(dlg_.text(8815));
    grid_->SetRowsBackColor(kRowColour);
    // What the sweep finds is queued to this thread: it comes after this
    // click, into the emptied list.
    m_foundSensors.clear();
    m_bScanning = true;
    for (int r = 1; r < grid_->GetRowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            grid_->SetCellText(r, c, QString());
            grid_->SetCellState(r, c, 0);
        }
    grid_->SetScrollPosition(1, 0);
    // During the scan, every button but Start, which now reads 8815, is off.
    EnableControls(true);
}

int CConnectNetscan::StartSweep() {
    // A sweep going on after its first find ends here, and its busy time too.
    StopSweep();
    // A new context with a new id. StopSweep has already raised sweepId_, and the increment here
    // gives this sweep the current value.
    auto sweep = std::make_unique<SweepTarget>();
    sweep->dialog = this;
    sweep->id = ++sweepId_;
    vt_target_init(&sweep->target, &CConnectNetscan::PostFromLibrary, sweep.get());
    // On refusal, the target is closed and the unique_ptr frees the context, so no sweep state is
    // kept.
    if (const int status = Sonvira_StartScanning(&sweep->target, kSensorFound, kScanFinished);
        status != SONVIRA_OK) {
        vt_target_close(&sweep->target);
        return status;
    }
    sweep_ = std::move(sweep);
    sweepRunning_ = true;
    // The sweep keeps the window busy (its cursor with it) while it lasts,
    // and leaves it as the commands out have it then.
    sweepHoldsBusy_ = true;
    // Paired with the Unkeep in EndSweepBusy; sweepHoldsBusy_ makes sure each Keep gets exactly
    // one Unkeep.
    dlg_.state().m_bBusy.Keep();
    return SONVIRA_OK;
}

// Can be called any number of times. The library is stopped only while sweepRunning_ is set, the
// target is closed only while one exists, and the busy hold ends only once. Raising sweepId_ makes
// every post already queued drop itself.
void CConnectNetscan::StopSweep() {
    if (sweepRunning_) Sonvira_StopScanning();
    sweepRunning_ = false;
    if (sweep_) {
        vt_target_close(&sweep_->target);
        sweep_.reset();
    }
    ++sweepId_;
    EndSweepBusy();
}

void CConnectNetscan::EndSweepBusy() {
    if (!sweepHoldsBusy_) return;
    sweepHoldsBusy_ = false;
    dlg_.state().m_bBusy.Unkeep();
}

// Called by the library with its own message, event code and payload; it must not touch the
// dialog. Only plain values and a record copy cross to the dialog's thread.
void CConnectNetscan::PostFromLibrary(void* context, unsigned message, uintptr_t wParam, intptr_t lParam,
                                      VtPayloadDeleter deleter) {
    auto* sweep = static_cast<SweepTarget*>(context);
    // The record is copied here and freed at once; the GUI thread gets the copy.
    SensorDiscoveryRecord record{};
    // A record is read only for a find with a payload and a deleter.
    const bool hasRecord = lParam != 0 && int(wParam) == kSensorFound && deleter;
    if (hasRecord) record = *reinterpret_cast<const SensorDiscoveryRecord*>(lParam);
    // The payload is freed for every post that brings a deleter, including posts of other messages
    // that are then ignored.
    if (deleter) deleter(reinterpret_cast<void*>(lParam));
    if (message != kWmUser) return;
    CConnectNetscan* dialog = sweep->dialog;
    const int id = sweep->id;
    const int event = int(wParam);
    // "Finished" carries no record: its lParam is the sweep's error, or 0.
    const int status = event == kScanFinished ? int(lParam) : 0;
    // Queued with the dialog as context, so the call runs on the dialog's thread. The id is
    // checked there: a post made by sweep 5 after StopSweep raised sweepId_ to 6 does nothing.
    QMetaObject::invokeMethod(
        dialog,
        [dialog, id, event, record, hasRecord, status] {
            // A sweep stopped since: what it queued is dropped.
            if (id != dialog->sweepId_) return;
            dialog->OnScanMessage(event, hasRecord ? &record : nullptr, status);
        },
        Qt::QueuedConnection);
}

void CConnectNetscan::OnScanMessage(int event, const SensorDiscoveryRecord* record, int status) {
    // A find ends the scanning state at once: Start reads 8805 again, although the library sweep
    // and its busy hold go on until it finishes or is stopped.
    if (event == kSensorFound) {
        if (record) StoreFoundSensor(*record);
        ShowNewestSensor();
        m_bScanning = false;
        start_->setText(dlg_.text(8805));
    } else if (event == kScanFinished) {
        m_bScanning = false;
        sweepRunning_ = false;
        start_->setText(dlg_.text(8805));
        // A failed sweep restores the controls and the busy state before its box, so the box is
        // the only thing that still waits.
        if (status != SONVIRA_OK) {
            // The sweep could not run: ready for another try behind the box
            // that says why (never "no sensor found").
            EnableControls(false);
            EndSweepBusy();
            return ShowSearchFailure(dlg_, this, status);
        }
        // A sweep that ends with nothing stored says so and turns the buttons back on; stored
        // finds turned them on in ShowNewestSensor.
        if (m_foundSensors.empty()) {
            dlg_.prompt().message(this, dlg_.text(8810), dlg_.messageTitle(), QMessageBox::Information);
            EnableControls(false);
        }
        EndSweepBusy();
    }
}

void CConnectNetscan::StoreFoundSensor(const SensorDiscoveryRecord& record) {
    // Only sensors whose type text equals kServedType are kept; others leave m_foundSensors
    // unchanged.
    if (std::string_view(record.type, strnlen(record.type, sizeof record.type)) != kServedType) return;
    SensorDiscoveryRecord copy{};
    // Copies a text bounded by its source array and ends it with a zero. A source that fills its
    // whole array without a zero keeps all but its last byte.
    auto text = [](char* out, std::size_t size, const char* in, std::size_t inSize) {
        const std::size_t n = std::min(strnlen(in, inSize), size - 1);
        std::memcpy(out, in, n);
        out[n] = '\0';
    };
    text(copy.name, sizeof copy.name, record.name, sizeof record.name);
    text(copy.secondText, sizeof copy.secondText, record.secondText, sizeof record.secondText);
    text(copy.type, sizeof copy.type, record.type, sizeof record.type);
    text(copy.ip, sizeof copy.ip, record.ip, sizeof record.ip);
    text(copy.mask, sizeof copy.mask, record.mask, sizeof record.mask);
    text(copy.mac, sizeof copy.mac, record.mac, sizeof record.mac);
    copy.dhcp = record.dhcp;
    copy.number1 = record.number1;
    copy.number2 = record.number2;
    m_foundSensors.push_back(copy);
}

// Writes only the newest stored sensor, at row = count (the first sensor in row 1). A find that
// was not stored writes the previous newest again in the same row.
void CConnectNetscan::ShowNewestSensor() {
    const int count = int(m_foundSensors.size());
    if (count == 0)
        for (int r = 1; r < grid_->GetRowCount(); ++r)
            for (int c = 0; c < 4; ++c) grid_->SetCellText(r, c, QString());
    connect_->setEnabled(false);
    if (count > 0) {
        const SensorDiscoveryRecord& s = m_foundSensors.back();
        const int row = count;
        auto decode = [](const char* text, std::size_t size) {
            return QString::fromStdU16String(DecodeSensorText(std::string_view(text, strnlen(text, size))));
        };
        // One empty row always stays below the last sensor.
        if (count >= grid_->GetRowCount() - 1) {
            const int inserted = grid_->InsertRow(QString(), row);
            grid_->SetRowHeight(inserted, 22);
            for (int c = 0; c < 4; ++c) grid_->SetCellTextColor(inserted, c, 0);
        }
        grid_->SetCellText(row, 0, decode(s.name, sizeof s.name));
        grid_->SetCellText(row, 1, decode(s.secondText, sizeof s.secondText));
        // A DHCP sensor shows the literal text "DHCP" in column 2, which OnConnect and
        // ConnectionOfRow test for.
        grid_->SetCellText(row, 2,
                           s.dhcp == 1 ? QStringLiteral("DHCP")
                                       : QString::fromLatin1(s.ip, qsizetype(strnlen(s.ip, sizeof s.ip))));
        grid_->SetCellText(row, 3, QString::fromLatin1(s.mac, qsizetype(strnlen(s.mac, sizeof s.mac))));
    }
    // Once any row is filled, row 1's cells are selected and the buttons follow
    // EnableControls(false), which turns Save, Save all and Connect on.
    if (grid_->CountFilledRows() > 0) {
        for (int c = 0; c < 4; ++c) grid_->SetCellState(1, c, CellStateFlags::kSelected);
        EnableControls(false);
    }
    grid_->Refresh();
}

// true: only Start (acting as Stop) stays on. false: Close, Escape, Help and Add on; Start follows
// the zone count. Save, Save all and Connect are turned on when a row is filled, but are not
// turned off here otherwise.
void CConnectNetscan::EnableControls(bool scanningState) {
    if (scanningState) {
        for (QPushButton* b : {close_, escape_, help_, save_, saveAll_, connect_, add_, delete_})
            b->setEnabled(false);
        start_->setEnabled(true);
        return;
    }
    for (QPushButton* b : {close_, escape_, help_, add_}) b->setEnabled(true);
    start_->setEnabled(zones_->count() > 0);
    if (grid_->CountFilledRows() >= 1)
        for (QPushButton* b : {save_, saveAll_, connect_}) b->setEnabled(true);
}

// --- The found sensors ---

void CConnectNetscan::OnGridNotify(const GridNotifyRecord& n) {
    // The sweep holds the window busy, so while it runs no row can be picked, clicked or
    // double-clicked.
    const bool busy = dlg_.state().m_bBusy != 0;
    switch (n.code) {
        case GridNotifyCode::kItemChanging:
            // Only filled body rows can become the selection. Every cell's state and background
            // are reset, then all four cells of the new row are selected.
            if (busy || n.row < 1 || n.row > grid_->CountFilledRows()) return;
            for (int r = 1; r < grid_->GetRowCount(); ++r)
                for (int c = 0; c < 4; ++c) {
                    grid_->SetCellState(r, c, 0);
                    grid_->SetCellBackColor(r, c, CLR_DEFAULT);
                }
            for (int c = 0; c < 4; ++c) grid_->SetCellState(n.row, c, CellStateFlags::kSelected);
            grid_->Refresh();
            return;
        case GridNotifyCode::kClick: {
            if (busy || m_bScanning) return;
            const int row = grid_->GetSelectedRow();
            if (row <= 0) return;
            // A row counts as filled by its address column (2); the three row buttons follow it.
            const bool filled = !grid_->GetCellText(row, 2).isEmpty();
            for (QPushButton* b : {save_, saveAll_, connect_}) b->setEnabled(filled);
            return;
        }
        case GridNotifyCode::kDoubleClick:
            if (busy || m_bScanning) return;
            // A double-click on a filled row connects to it, as the Connect button does.
            if (grid_->GetSelectedRow() >= 1 && n.row >= 1 && n.row <= grid_->CountFilledRows()) OnConnect();
            return;
        default:
            return;
    }
}

// Columns: 0 name, 1 location, 2 address or "DHCP", 3 MAC. A DHCP row is looked up by its MAC in
// each zone in list order. The first hit gives the address and that zone's mask; with no hit both
// stay empty.
SavedConnection CConnectNetscan::ConnectionOfRow(const GridRowRecord& row) {
    SavedConnection c;
    c.name = row[0];
    c.location = row[1];
    c.macAddress = row[3];
    if (row[2] != QStringLiteral("DHCP")) {
        c.dhcp = QStringLiteral("OFF");
        c.ipAddress = row[2];
    } else {
        c.dhcp = QStringLiteral("ON");
        StopSweep();
        const auto& s = dlg_.state();
        for (std::size_t i = 0; i < s.m_arrZoneNetworks.size() && i < s.m_arrZoneMasks.size(); ++i) {
            QString ip, mask;
            const QString zoneMask = QString::fromStdU16String(s.m_arrZoneMasks[i]);
            if (LookUpByMac(c.macAddress, QString::fromStdU16String(s.m_arrZoneNetworks[i]), zoneMask, ip,
                            mask) == SONVIRA_FOUND) {
                c.ipAddress = ip;
                c.networkMask = zoneMask;
                break;
            }
        }
    }
    // Every connection saved from the scan gets this port text; PortOf reads it back as a number.
    c.xmlPort = QStringLiteral("8080");
    return c;
}

// Hands the selected row to the panel and closes. A row with an empty name does nothing.
void CConnectNetscan::OnConnect() {
    GridRowRecord entry;
    if (!grid_->CopySelectedRowToRecord(entry) || entry[0].isEmpty()) return;
    // A DHCP row gets its address from the zones. The search stops at a hit or at the first
    // SONVIRA_NOT_FOUND, and other results move on to the next zone. For example, zone A fails
    // with code e and zone B is not found: e is the failure shown.
    if (entry[2] == QStringLiteral("DHCP")) {
        StopSweep();
        const auto& s = dlg_.state();
        bool found = false;
        // Not found, unless a zone could not be searched: then that is why.
        int failure = SONVIRA_NOT_FOUND;
        const std::size_t zones = std::min(s.m_arrZoneNetworks.size(), s.m_arrZoneMasks.size());
        for (std::size_t i = 0; i < zones; ++i) {
            QString ip, mask;
            const int r = LookUpByMac(entry[3], QString::fromStdU16String(s.m_arrZoneNetworks[i]),
                                      QString::fromStdU16String(s.m_arrZoneMasks[i]), ip, mask);
            if (r == SONVIRA_FOUND) {
                entry[2] = ip;
                found = true;
                break;
            }
            if (r == SONVIRA_NOT_FOUND) break;
            if (failure == SONVIRA_NOT_FOUND) failure = r;
        }
        // Without a hit, the failure is shown, and the entry still goes to the panel with its
        // address column unchanged.
        if (!found) ShowMacLookupFailure(dlg_, dlg_.mainWindow(), failure);
    }
    // The sweep ends with the dialog; the connect sets busy as it posts.
    StopSweep();
    // With the octets emptied, the panel's OnConnect takes the scan entry (typed octets come
    // first).
    dlg_.state().m_bConnectFromScan = 1;
    bookmarks_.ClearOctets();
    bookmarks_.SetScanEntry(entry);
    bookmarks_.OnConnect();
    Leave(QDialog::Rejected);
}

// Keeps the window busy while it saves. With m_bUseMessageOwner set, SaveConnection's questions
// belong to this dialog. A refused or failed save leaves the dialog as it was.
void CConnectNetscan::OnButtonSave() {
    GridRowRecord entry;
    if (!grid_->CopySelectedRowToRecord(entry) || entry[0].isEmpty()) return;
    const BusyKeep keep(dlg_.state().m_bBusy);
    const SavedConnection c = ConnectionOfRow(entry);
    dlg_.state().m_bUseMessageOwner = 1;
    bookmarks_.SaveConnection(c);
}

void CConnectNetscan::OnButtonSaveall() {
    std::vector<GridRowRecord> rows;
    // Copies the rows the grid gives; each one is converted and saved on its own, with its own
    // questions.
    if (!grid_->CopyRowsToRecords(rows) || rows.empty()) return;
    const BusyKeep keep(dlg_.state().m_bBusy);
    for (const GridRowRecord& row : rows) {
        // One that is not saved does not stop the others.
        const SavedConnection c = ConnectionOfRow(row);
        dlg_.state().m_bUseMessageOwner = 1;
        bookmarks_.SaveConnection(c);
    }
}

void CConnectNetscan::OnHelp() {
    if (m_bScanning) return;
    // Help page from resource definition 406.
    dlg_.LaunchHelp(dlg_.resources().definition(406).toInt());
}

// --- Leaving ---

void CConnectNetscan::Leave(int result) {
    StopSweep();
    Sonvira_CleanSubnetList();
    dlg_.state().m_nOpenDialog = 0;
    done(result);
}

void CConnectNetscan::OnClose() {
    // Close does nothing while m_bScanning is set.
    if (m_bScanning) return;
    Leave(QDialog::Accepted);
}

void CConnectNetscan::OnEscape() {
    // The flag is set before the scan test, so a focus-out caused by pressing Escape shows no
    // octet error even when the dialog stays open.
    m_bSkipFieldChecks = true;
    if (m_bScanning) return;
    Leave(QDialog::Rejected);
}

// Closes as Rejected without the Escape or scanning tests; done() does the rest of the shared
// clean-up.
void CConnectNetscan::CloseForReset() {
    StopSweep();
    Sonvira_CleanSubnetList();
    done(QDialog::Rejected);
}

void CConnectNetscan::done(int result) {
    // Every way out: no sweep goes on, the library's zones are emptied, the
    // zones stay listed for later DHCP lookups.
    StopSweep();
    Sonvira_CleanSubnetList();
    // Message ownership goes back to the main window, and the zone count is kept in the shared
    // state with the zone arrays.
    dlg_.setMessageOwner(nullptr);
    dlg_.state().m_nZoneCount = zones_->count();
    dlg_.state().m_nOpenDialog = 0;
    QDialog::done(result);
}

// Escape, the close box and Alt+F4 all leave as the Escape button does.
void CConnectNetscan::reject() {
    OnEscape();
}

bool CConnectNetscan::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A focus-out from an octet field queues its check unless a check's box is already up. The
    // check runs only if the focus has not come back to that field. Returning false lets the field
    // lose focus normally.
    if (type == QEvent::FocusOut) {
        for (std::size_t i = 0; i < octets_.size(); ++i)
            if (watched == octets_[i] && !checking_) {
                // After the focus has settled: the check may show a box.
                QTimer::singleShot(0, this, [this, i] {
                    if (!checking_ && QApplication::focusWidget() != octets_[i]) CheckOctetField(int(i));
                });
            }
        return false;
    }
    // Other events go on to the base class.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        // Swallowed on press and release in every filtered child, so no button or default button
        // fires from these keys.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return true;
        case Qt::Key_Escape:
            if (type == QEvent::KeyPress) OnEscape();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        // Outside the grid, arrow keys put the focus on Add, making it the default, and are sent
        // on to the grid, so they move its selection from anywhere. Inside the grid they pass
        // through unchanged.
        case Qt::Key_Down: {
            if (watched == grid_) return false;
            if (type == QEvent::KeyPress) {
                add_->setDefault(true);
                add_->setFocus();
            }
            QKeyEvent copy(type, key->key(), key->modifiers());
            QCoreApplication::sendEvent(grid_, &copy);
            return true;
        }
        // Delete removes the selected zone from any filtered child. Because the event goes on, an
        // octet field that has the focus also handles the key itself.
        case Qt::Key_Delete:
            if (type == QEvent::KeyPress && !m_bScanning && zones_->currentItem() &&
                zones_->currentItem()->isSelected())
                RemoveZone(zones_->currentRow());
            return false;
        case Qt::Key_F1:
            // Pressing F1 turns octet checks off until the next opening, so moving to help shows
            // no error box.
            if (type == QEvent::KeyPress) m_bSkipFieldChecks = true;
            return false;
        default:
            return false;
    }
}

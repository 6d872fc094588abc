// The shared records name a member "slots": they come before any Qt header.
#include "core/main_dialog_state.h"

#include "settings/ethernet_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "controls/control_fonts.h"
#include "controls/grid_ctrl.h"
#include "settings/global_sensor_settings.h"
#include "settings/globals_io.h"
#include "settings/settings_support.h"
#include "window/main_window.h"

namespace {
// Height of each segment row; Renumber applies it again after inserts, deletes and moves.
constexpr int kRowHeight = 23;
// Background of the three header cells.
constexpr COLORREF kHeaderColour = 0x3599FF;
// Context menu 198: the entries in menu order and their commands.
constexpr int kMenuCommands[4] = {32794, 32793, 32795, 32796};
}  // namespace

CGlobalEthernetSettings::CGlobalEthernetSettings(CGlobalSensorSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName("CGlobalEthernetSettings");
    setFixedSize(430, 420);
    labels_[0] = MakeControl<QLabel>(this, 1216, {16, 16, 220, 24});
    length_ = MakeControl<QLineEdit>(this, 1215, {240, 16, 50, 24});
    labels_[1] = MakeControl<QLabel>(this, 1217, {296, 16, 100, 24});
    length_->setMaxLength(3);
    GuardEdit(length_);
    idle_ = MakeControl<QCheckBox>(this, 1218, {16, 44, 300, 22});
    // Hidden, yet its value is still loaded in OnInitDialog and written back on OK.
    idle_->hide();
    segmentation_ = MakeControl<QCheckBox>(this, 1219, {16, 48, 300, 22});
    group_ = MakeControl<QGroupBox>(this, 1237, {8, 74, 414, 290});
    labels_[2] = MakeControl<QLabel>(this, 1222, {16, 86, 140, 22});
    for (int i = 0; i < 3; ++i)
        bytes_[i] = MakeControl<QCheckBox>(this, 1224 + i, {160 + i * 86, 86, 84, 22});
    labels_[3] = MakeControl<QLabel>(this, 1227, {16, 112, 140, 22});
    size_ = MakeControl<QLineEdit>(this, 1238, {160, 112, 120, 22});
    size_->setReadOnly(true);
    size_->setFocusPolicy(Qt::NoFocus);
    grid_ = new CGridCtrl(0, 0, 0, 0, this);
    grid_->setObjectName(IdName(1236));
    grid_->setGeometry(16, 142, 318, 214);
    // button() maps ids to this order, and the icon table in OnInitDialog follows it; button i
    // sits at y = 142 + 42 * i, 142 to 310.
    const int buttonIds[5] = {kEdit, kAdd, kDel, kDown, kUp};
    for (int i = 0; i < 5; ++i) {
        auto* b = MakeControl<QPushButton>(this, buttonIds[i], {344, 142 + i * 42, 68, 36});
        // No button becomes the default, so Enter is left to eventFilter, which chooses between
        // ending a cell edit and OK.
        b->setAutoDefault(false);
        buttons_.push_back(b);
    }
    ok_ = MakeControl<QPushButton>(this, 1, {212, 376, 96, 28});
    escape_ = MakeControl<QPushButton>(this, 2, {318, 376, 96, 28});
    ok_->setAutoDefault(false);
    escape_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &CGlobalEthernetSettings::accept);
    // Escape's button goes through Cancel, which sets closing_ so the length check stays quiet
    // while the dialog closes.
    connect(escape_, &QPushButton::clicked, this, &CGlobalEthernetSettings::Cancel);
    connect(button(kEdit), &QPushButton::clicked, this, &CGlobalEthernetSettings::OnEdit);
    connect(button(kAdd), &QPushButton::clicked, this, [this] { OnAdd(false); });
    connect(button(kDel), &QPushButton::clicked, this, &CGlobalEthernetSettings::OnDel);
    connect(button(kUp), &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(button(kDown), &QPushButton::clicked, this, [this] { OnMove(1); });
    for (QCheckBox* b : bytes_) connect(b, &QCheckBox::clicked, this, [this, b] { OnControlByte(b); });
    connect(segmentation_, &QCheckBox::clicked, this, &CGlobalEthernetSettings::OnSegmentation);
    connect(idle_, &QCheckBox::clicked, this, &CGlobalEthernetSettings::OnIdleHeader);
    menu_ = new QMenu(this);
    menu_->setObjectName("id198");
    for (int command : kMenuCommands) menu_->addAction(QString())->setObjectName(IdName(command));
    // In menu order the entries move the row up, move it down, delete it, and add a row before the
    // selected one.
    const auto actions = menu_->actions();
    connect(actions[0], &QAction::triggered, this, [this] { OnMove(-1); });
    connect(actions[1], &QAction::triggered, this, [this] { OnMove(1); });
    connect(actions[2], &QAction::triggered, this, &CGlobalEthernetSettings::OnDel);
    connect(actions[3], &QAction::triggered, this, [this] { OnAdd(true); });
    // The grid reports clicks and label edits here, and OnGridNotify's return value goes back to
    // the grid.
    grid_->SetNotifyHandler([this](const GridNotifyRecord& n) { return OnGridNotify(n); });
    grid_->SetEditable(true);
    grid_->m_MouseMode = GridMouseMode::kRows;
    // The filter serves the length edit's focus-out check, key swallowing in the size edit, Enter
    // anywhere, and presses in the grid viewport.
    for (QObject* o : std::initializer_list<QObject*>{this, length_, size_, grid_, grid_->viewport()})
        o->installEventFilter(this);
}

// Index in buttons_ for a button id, in the constructor's order Edit, Add, Del, Down, Up; any
// other id yields index 4.
QPushButton* CGlobalEthernetSettings::button(Button b) const {
    return buttons_[static_cast<std::size_t>(b == kEdit   ? 0
                                             : b == kAdd  ? 1
                                             : b == kDel  ? 2
                                             : b == kDown ? 3
                                                          : 4)];
}

// Resets the state from the sensor record each time the dialog opens: no current row, column 1 as
// the column Edit opens, and no edited cell.
void CGlobalEthernetSettings::OnInitDialog() {
    CVarnisDatamatrixDlg& dlg = settings_.window();
    const ProcIfSettings& p = dlg.state().m_SensorGlobalRecords.procIf;
    current_ = {-1, 1};
    edited_ = {-1, -1};
    rowError_ = closing_ = editPending_ = false;
    const int count = ClampSegmentCount(p.NumberOfAssemblySegments);
    // Zeroing the row count first drops rows left from an earlier run; then come one header row
    // and one row per segment, with the header fixed.
    grid_->SetRowCount(0);
    grid_->SetColumnCount(3);
    grid_->SetRowCount(count + 1);
    grid_->SetFixedRowCount(1);
    grid_->setFont(fontForCellHeight(15, 400, dlg.text(10002)));
    for (int c = 0; c < 3; ++c) {
        grid_->SetCellText(0, c, dlg.text(7854 + c));
        grid_->SetCellFormat(0, c,
                             CellFormat::kSingleLine | CellFormat::kVCenter | CellFormat::kNoPrefix |
                                 CellFormat::kEndEllipsis);
        grid_->SetCellBackColor(0, c, kHeaderColour);
        // A third of the client width each (the viewport is sized once the grid shows).
        grid_->SetColumnWidth(c, (grid_->width() - 2 * grid_->frameWidth()) / 3);
    }
    // The stored segment text is parsed for the clamped count of rows.
    const std::vector<SegmentRow> rows =
        ParseSegments(QString::fromUtf8(p.AssemblySegments.c_str()).toStdU16String(), count);
    for (int i = 0; i < count; ++i) {
        grid_->SetRowHeight(i + 1, kRowHeight);
        grid_->SetCellText(i + 1, 0, QString::number(i + 1));
        grid_->SetCellText(i + 1, 1, QString::fromStdU16String(rows[static_cast<std::size_t>(i)].offset));
        grid_->SetCellText(i + 1, 2, QString::fromStdU16String(rows[static_cast<std::size_t>(i)].length));
    }
    const int icons[5] = {1011, 1012, 1013, 1015, 1014};  // Edit, Add, Del, Down, Up
    for (int i = 0; i < 5; ++i) {
        buttons_[static_cast<std::size_t>(i)]->setIcon(QIcon(dlg.resources().picturePath(icons[i])));
        buttons_[static_cast<std::size_t>(i)]->setIconSize(QSize(24, 24));
    }
    length_->setText(QString::number(p.ConsumingAssemblyLength));
    idle_->setChecked(p.RunIdleHeader != 0);
    segmentation_->setChecked(p.EnableSegmentation == 1);
    bytes_[0]->setChecked(p.UseAnswerControleByte != 0);
    bytes_[1]->setChecked(p.UseDecodeControleByte != 0);
    bytes_[2]->setChecked(p.UseStatusControleByte != 0);
    // The segment controls follow the stored segmentation flag; the row buttons then start off,
    // since no row is selected yet.
    EnableSegmentControls(p.EnableSegmentation == 1);
    for (Button b : {kEdit, kDel, kDown, kUp}) button(b)->setEnabled(false);
    UpdateSize();
    setWindowTitle(dlg.text(7844));
    const int labelTexts[4] = {7845, 7846, 7850, 7857};
    for (int i = 0; i < 4; ++i) labels_[i]->setText(dlg.text(labelTexts[i]));
    idle_->setText(dlg.text(7847));
    segmentation_->setText(dlg.text(7848));
    for (int i = 0; i < 3; ++i) bytes_[i]->setText(dlg.text(7851 + i));
    // Menu texts are 7860, 7870, 7880 and 7890.
    for (int i = 0; i < 4; ++i) menu_->actions()[i]->setText(dlg.text(7860 + 10 * i));
    ok_->setText(dlg.text(9203));
    escape_->setText(dlg.text(9202));
}

// Data rows from row 1, offset and length only; the numbering column is left out.
std::vector<SegmentRow> CGlobalEthernetSettings::Rows() const {
    std::vector<SegmentRow> rows;
    for (int r = 1; r < grid_->GetRowCount(); ++r)
        rows.push_back(
            {grid_->GetCellText(r, 1).toStdU16String(), grid_->GetCellText(r, 2).toStdU16String()});
    return rows;
}

// From 0 to 3 checked boxes, each counted into the assembly size.
int CGlobalEthernetSettings::ControlBytes() const {
    int n = 0;
    for (QCheckBox* b : bytes_) n += b->isChecked() ? 1 : 0;
    return n;
}

// Shows AssemblySize of the rows and control bytes, followed by text 7846, the same text as the
// label beside the length edit.
void CGlobalEthernetSettings::UpdateSize() {
    size_->setText(
        QStringLiteral("%1 %2").arg(AssemblySize(Rows(), ControlBytes())).arg(settings_.window().text(7846)));
}

// Column 0 is rewritten as 1..n after each insert, delete or move; deleting row 2 of 4 leaves rows
// numbered 1, 2, 3.
void CGlobalEthernetSettings::Renumber() {
    for (int r = 1; r < grid_->GetRowCount(); ++r) {
        grid_->SetCellText(r, 0, QString::number(r));
        grid_->SetRowHeight(r, kRowHeight);
    }
    grid_->Refresh();
}

// Row 0 or a row out of range leaves nothing selected; OnDel relies on this when the last segment
// goes.
void CGlobalEthernetSettings::SelectRow(int row) {
    grid_->ClearSelectedRange();
    if (row >= 1 && row < grid_->GetRowCount()) grid_->SelectCellRange(row, 0, row, 2, true, true);
}

// Marks the cell as edited and pending, so the next RowCheck checks its row and Enter ends the
// edit instead of pressing OK.
void CGlobalEthernetSettings::EditCell(int row, int col) {
    grid_->setFocus();
    grid_->BeginCellEdit(row, col, QPoint(-1, -1), 0);
    edited_ = {row, col};
    editPending_ = true;
}

// Information box with only OK, parented to this dialog.
int CGlobalEthernetSettings::Message(int textId) {
    return ShowTextBox(settings_.window(), textId, QMessageBox::Information, QMessageBox::Ok, this);
}

// Add only needs on; Edit, Delete, Down and Up also need a selected data row and the segmentation
// box checked.
void CGlobalEthernetSettings::EnableSegmentControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{group_, labels_[2], labels_[3], bytes_[0], bytes_[1],
                                                      bytes_[2], size_, grid_})
        w->setEnabled(on);
    button(kAdd)->setEnabled(on);
    const bool rowSelected = grid_->GetSelectedRow() >= 1;
    for (Button b : {kEdit, kDel, kDown, kUp})
        button(b)->setEnabled(on && rowSelected && segmentation_->isChecked());
}

// Every action runs this first: it ends any cell edit, then checks the last edited row, and passes
// when there is none. A refused row shows its message, is selected again, and its cell reopens:
// offset for 9940, length for 9941 or 9943, else the edited column but at least 1; rowError_ is
// set.
bool CGlobalEthernetSettings::RowCheck() {
    rowError_ = false;
    grid_->StopEditing();
    const int row = edited_.row;
    if (row < 1 || row >= grid_->GetRowCount()) return true;
    const std::vector<SegmentRow> rows = Rows();
    const int code = CheckSegmentRow(rows, row - 1, ControlBytes());
    if (code != 0) {
        Message(code);
        SelectRow(row);
        const int col = code == 9940 ? 1 : code == 9941 || code == 9943 ? 2 : std::max(1, edited_.col);
        EditCell(row, col);
        rowError_ = true;
        return false;
    }
    // A passing row gets each cell rewritten as the number FieldValue reads from it; a negative
    // result leaves the text as typed.
    for (int c = 1; c <= 2; ++c) {
        const int value = FieldValue(grid_->GetCellText(row, c).toStdU16String());
        if (value >= 0) grid_->SetCellText(row, c, QString::number(value));
    }
    return true;
}

// Opens the remembered column in the selected row; with no selection, or after a click on the
// numbering column, nothing opens.
void CGlobalEthernetSettings::OnEdit() {
    if (!RowCheck()) return;
    current_.row = grid_->GetSelectedRow();
    if (current_.row >= 1 && current_.col != 0) EditCell(current_.row, current_.col);
}

void CGlobalEthernetSettings::OnAdd(bool beforeSelected) {
    if (!RowCheck()) return;
    // CheckSegmentCount gets the row count including the header, which is the segment count after
    // adding: 4 segments mean 5 rows, so 5 is checked.
    if (CheckSegmentCount(grid_->GetRowCount()) != 0) {
        Message(9944);
        if (grid_->GetSelectedRow() >= 1) grid_->setFocus();
        return;
    }
    const int selected = grid_->GetSelectedRow();
    // The context menu's add inserts before the selected row; the button passes -1.
    const int row = grid_->InsertRow(QStringLiteral("0"), beforeSelected && selected >= 1 ? selected : -1);
    if (row < 0) return;
    grid_->SetCellText(row, 1, QStringLiteral("0"));
    grid_->SetCellText(row, 2, QStringLiteral("0"));
    Renumber();
    SelectRow(row);
    grid_->setFocus();
    current_.row = row;
    // edited_ points at the new row so the next RowCheck checks it, though no edit is pending.
    edited_ = {row, std::max(1, current_.col)};
    EnableSegmentControls(true);
    UpdateSize();
}

void CGlobalEthernetSettings::OnDel() {
    if (!RowCheck()) return;
    const int row = grid_->GetSelectedRow();
    if (row < 1) return;
    current_.row = row;
    // The segment count after deleting: 4 segments make 5 rows, so 3 is checked.
    if (CheckSegmentCount(grid_->GetRowCount() - 2) != 0) {
        Message(9944);
        grid_->setFocus();
        return;
    }
    grid_->DeleteRow(row);
    // The removed row must not be checked again.
    edited_ = {-1, -1};
    editPending_ = false;
    Renumber();
    // The same row number stays selected, or the new last row: deleting row 4 of 4 selects row 3,
    // and deleting the only segment selects row 0, which selects nothing.
    const int next = std::min(row, grid_->GetRowCount() - 1);
    SelectRow(next);
    current_.row = next;
    grid_->setFocus();
    UpdateSize();
}

void CGlobalEthernetSettings::OnMove(int delta) {
    if (!RowCheck()) return;
    const int row = grid_->GetSelectedRow();
    if (row < 1) return;
    current_.row = row;
    const int last = grid_->GetRowCount() - 1;
    // The first row never moves up and the last never moves down.
    if ((delta < 0 && row == 1) || (delta > 0 && row == last)) return;
    const QString offset = grid_->GetCellText(row, 1);
    const QString length = grid_->GetCellText(row, 2);
    grid_->DeleteRow(row);
    const int target = row + delta;
    // Delete, then insert at row + delta, passing -1 when that is past the last remaining row: row
    // 3 of 4 moving down leaves rows 0..3 and target 4, so -1.
    const int at = grid_->InsertRow(QString(), target > grid_->GetRowCount() - 1 ? -1 : target);
    grid_->SetCellText(at, 1, offset);
    grid_->SetCellText(at, 2, length);
    Renumber();
    SelectRow(at);
    current_.row = at;
    // The moved row becomes the edited one, so the next check finds it at its new place.
    edited_ = {at, std::max(1, current_.col)};
    grid_->setFocus();
}

// Runs after the click has toggled the box, so a refusal toggles it back: when the edited row
// fails its check, or when the new size exceeds kMaxAssemblyBytes (message 9943).
void CGlobalEthernetSettings::OnControlByte(QCheckBox* box) {
    if (edited_.row >= 1 && !RowCheck()) {
        box->setChecked(!box->isChecked());
        return;
    }
    if (AssemblySize(Rows(), ControlBytes()) <= kMaxAssemblyBytes) {
        UpdateSize();
        return;
    }
    Message(9943);
    box->setChecked(!box->isChecked());
}

// A failed row check undoes the click.
void CGlobalEthernetSettings::OnIdleHeader() {
    if (RowCheck())
        UpdateSize();
    else
        idle_->setChecked(!idle_->isChecked());
}

// A failed check leaves segmentation on, so the grid holding the refused row stays enabled.
void CGlobalEthernetSettings::OnSegmentation() {
    if (!RowCheck()) {
        segmentation_->setChecked(true);
        return;
    }
    UpdateSize();
    EnableSegmentControls(segmentation_->isChecked());
}

// Quiet while Escape's button has focus or the dialog closes, so leaving the length edit to cancel
// shows no message; a refusal selects all three characters.
bool CGlobalEthernetSettings::CheckLength() {
    rowError_ = false;
    if (escape_->hasFocus() || closing_) return true;
    if (CheckAssemblyLength(length_->text().toStdU16String()) == 0) return true;
    Message(9945);
    length_->setFocus();
    length_->setSelection(0, 3);
    rowError_ = true;
    return false;
}

// The grid gets -1 for a label edit begun on the header row or the numbering column, and 0
// otherwise.
int CGlobalEthernetSettings::OnGridNotify(const GridNotifyRecord& n) {
    switch (n.code) {
        case GridNotifyCode::kClick:
            OnGridClick(n.row, n.col);
            break;
        case GridNotifyCode::kRightClick:
            OnGridRightClick(n.row, n.col);
            break;
        case GridNotifyCode::kItemChanging:
            // A change of item selects the whole row.
            SelectRow(n.row);
            break;
        case GridNotifyCode::kBeginLabelEdit:
            // Only the offset and length of a segment are edited, one row at a time.
            if (n.row < 1 || n.col < 1) return -1;
            edited_ = {n.row, n.col};
            editPending_ = true;
            break;
        case GridNotifyCode::kEndLabelEdit:
            UpdateSize();
            break;
        default:
            break;
    }
    return 0;
}

// current_ keeps the clicked cell for Edit; a pending edit's row is checked first, and a refusal
// keeps the edit pending and skips the size update.
void CGlobalEthernetSettings::OnGridClick(int row, int col) {
    grid_->setFocus();
    current_ = {row, col};
    EnableSegmentControls(true);
    if (editPending_) {
        if (!RowCheck()) return;
        editPending_ = false;
    }
    UpdateSize();
}

void CGlobalEthernetSettings::OnGridRightClick(int row, int col) {
    grid_->setFocus();
    // Only on a valid cell that is already selected; the menu opens at the cell's lower-left
    // corner, mapped from viewport to screen coordinates.
    if (!grid_->IsValid(row, col) || !grid_->IsCellSelected(row, col)) return;
    GridRect r;
    grid_->GetCellRect(row, col, &r);
    menu_->popup(grid_->viewport()->mapToGlobal(QPoint(r.left, r.bottom)));
}

// The record is written only here, once the row and length checks pass; the segment count is the
// row count minus the header.
void CGlobalEthernetSettings::accept() {
    if (!RowCheck()) return;
    // Enter in the length edit reaches OK too: its check runs here as well.
    if (CheckAssemblyLength(length_->text().toStdU16String()) != 0) {
        Message(9945);
        length_->setFocus();
        length_->setSelection(0, 3);
        return;
    }
    ProcIfSettings& p = settings_.window().state().m_SensorGlobalRecords.procIf;
    p.ConsumingAssemblyLength = length_->text().toInt();
    p.RunIdleHeader = idle_->isChecked() ? 1 : 0;
    p.EnableSegmentation = segmentation_->isChecked() ? 1 : 0;
    p.UseAnswerControleByte = bytes_[0]->isChecked() ? 1 : 0;
    p.UseDecodeControleByte = bytes_[1]->isChecked() ? 1 : 0;
    p.UseStatusControleByte = bytes_[2]->isChecked() ? 1 : 0;
    p.NumberOfAssemblySegments = grid_->GetRowCount() - 1;
    p.AssemblySegments.Assign(QString::fromStdU16String(JoinSegments(Rows())).toStdString());
    QDialog::accept();
}

// closing_ is set before StopEditing, so a focus-out check of the length edit that follows passes.
void CGlobalEthernetSettings::Cancel() {
    closing_ = true;
    grid_->StopEditing();
    QDialog::reject();
}

// The Escape key and any other reject take the same path as the button.
void CGlobalEthernetSettings::reject() {
    Cancel();
}

void CGlobalEthernetSettings::closeEvent(QCloseEvent* event) {
    closing_ = true;
    QDialog::closeEvent(event);
}

bool CGlobalEthernetSettings::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only a focus change the user caused runs the length check.
    if (watched == length_ && type == QEvent::FocusOut && IsUserFocusChange(event)) CheckLength();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The release is swallowed. A press while an edit is pending and no refusal was just shown
        // commits and checks the cell, clears the pending flag on success, and never closes the
        // dialog; otherwise rowError_ is cleared and accept runs its own checks.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (type == QEvent::KeyRelease) return true;
            if (editPending_ && !rowError_) {
                grid_->StopEditing();
                if (RowCheck()) {
                    editPending_ = false;
                    UpdateSize();
                }
                return true;
            }
            rowError_ = false;
            accept();
            return true;
        }
        // The read-only size edit swallows every key.
        if (watched == size_) return true;
    }
    // A press on a data row checks the edited row first; a refusal swallows the press, so the
    // selection stays on the refused row. Releases and presses on the header pass on.
    if (watched == grid_->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        const CCellID cell = grid_->GetCellAtPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (cell.row >= 1 && type == QEvent::MouseButtonPress) {
            if (!RowCheck()) return true;
            SelectRow(cell.row);
        }
    }
    return QDialog::eventFilter(watched, event);
}

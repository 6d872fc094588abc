/*
 * A side panel that lists up to kRows readings kept by the window's image store. It uses a
 * two-column grid, row numbers and pictures, with Display and Save buttons under it. Attach must
 * run before texts, the busy query, thumbnails and both actions work; until then store() is null
 * and Display and Save return early. Display shows each chosen row through the store. Save asks
 * for one file name per chosen row and exports a picture and a page under it. Both stop at the
 * first failure. Keys are filtered on the panel, the grid and both buttons.
 */
#include "config/config_func_test_seq.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/control_fonts.h"
#include "controls/grid_ctrl.h"
#include "core/main_dialog_state.h"
#include "services/free_while_busy.h"
#include "services/main_panels.h"
#include "services/save_files.h"
#include "settings/quorren_reg.h"
#include "window/main_window.h"

namespace {
// Settings value that remembers the folder of the last save. The save dialog also starts there.
const QString kLastFolderValue = QStringLiteral("SaveLastImage");
// Text number of the question asked before the companion file of a save is replaced.
constexpr int kReplaceQuestion = 6140;
// Row numbers are centred both ways on a single line and end with an ellipsis when too wide.
constexpr std::uint32_t kNumberFormat = CellFormat::kCenter | CellFormat::kVCenter | CellFormat::kSingleLine |
                                        CellFormat::kEndEllipsis | CellFormat::kNoPrefix;
}  // namespace

CConfigFuncTestSeq::CConfigFuncTestSeq(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("id157"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("id1103"));
    grid_ = new CGridCtrl(0, 0, 0, 0, this);
    grid_->setObjectName(QStringLiteral("id1022"));
    display_ = new QPushButton(this);
    display_->setObjectName(QStringLiteral("id1147"));
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("id1148"));

    grid_->m_OwnerRole = GridOwnerRole::FunctionTest;
    grid_->m_MouseMode = GridMouseMode::kRows;
    grid_->SetEditable(false);
    grid_->SetColumnCount(2);
    grid_->SetFixedColumnCount(1);
    grid_->SetRowCount(kRows);
    grid_->SetColumnWidth(0, kNumberWidth);
    grid_->SetColumnWidth(1, kPictureWidth);
    for (int r = 0; r < kRows; ++r) {
        grid_->SetRowHeight(r, kRowHeight);
        // Row r shows r + 1, so row 0 reads 1 and the last row reads 32. The picture column gets
        // no text.
        grid_->SetCellText(r, 0, QString::number(r + 1));
        grid_->SetCellFormat(r, 0, kNumberFormat);
    }
    grid_->ShowScrollBars(0, false);
    // Both columns and the vertical bar, nothing beside them.
    const int bar = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    // For example, a 17-pixel bar and a 1-pixel frame give 41 + 68 + 17 + 2 = 128 pixels.
    grid_->setFixedWidth(kNumberWidth + kPictureWidth + bar + 2 * grid_->frameWidth());
    grid_->SetNotifyHandler([this](const GridNotifyRecord& n) { return OnGridNotify(n); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label_);
    column->addWidget(grid_, 1);
    for (QPushButton* b : {display_, save_}) {
        b->setFixedHeight(30);
        // setFixedWidth sets both the grid's minimum and maximum widths, so the buttons can grow
        // to exactly the grid's width and no wider.
        b->setMaximumWidth(grid_->maximumWidth());
        column->addWidget(b);
    }
    connect(display_, &QPushButton::clicked, this, [this] { OnDisplay(); });
    connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
    // Save writes kept readings to files and asks nothing of the sensor.
    KeepFreeWhileBusy(*save_);
    // The same filter serves the panel, the grid and both buttons; see eventFilter for which keys
    // it takes.
    for (QWidget* w : std::initializer_list<QWidget*>{this, grid_, display_, save_})
        w->installEventFilter(this);
}

CConfigFuncTestSeq::~CConfigFuncTestSeq() = default;

void CConfigFuncTestSeq::Attach(CVarnisDatamatrixDlg& dlg) {
    dlg_ = &dlg;
    MainDialogState* state = &dlg.state();
    // The grid asks the busy flag through the state pointer captured here, so that state must
    // outlive the grid.
    grid_->SetBusyQuery([state] { return state->m_bBusy != 0; });
    // Without an image store the grid gets no thumbnail painter, and EnableButtons keeps both
    // buttons off.
    if (ImageStoreService* images = store()) {
        images->setGrid(grid_);
        // Only this grid shows the stored pictures, at the end of its own paint.
        grid_->SetThumbnailPainter([state] { return int(state->m_bFuncTestThumbnails); },
                                   [images](QPainter& p) { images->DrawThumbnails(p); });
    }
    LoadLanguageTexts();
}

ImageStoreService* CConfigFuncTestSeq::store() const {
    return dlg_ ? dlg_->panels().imageStore.get() : nullptr;
}

bool CConfigFuncTestSeq::busy() const {
    return dlg_ && dlg_->state().m_bBusy;
}

void CConfigFuncTestSeq::LoadLanguageTexts() {
    if (!dlg_) return;
    setWindowTitle(dlg_->text(1067));
    label_->setText(dlg_->text(7600));
    display_->setText(dlg_->text(7601));
    save_->setText(dlg_->text(7602));
    grid_->setFont(fontForCellHeight(15, 700, dlg_->text(10002)));
    // The font resets the heights to its own; the rows keep theirs.
    for (int r = 0; r < kRows; ++r) grid_->SetRowHeight(r, kRowHeight);
}

void CConfigFuncTestSeq::EnableButtons(bool enable) {
    buttonsWanted_ = enable;
    const ImageStoreService* images = store();
    // The request is stored, even when it cannot take effect, so RefreshButtons can apply it again
    // when the count of kept frames changes.
    const bool readings = images && images->frameCount() > 0;
    for (QPushButton* b : {display_, save_}) {
        // Neither button is a default or auto-default, so Enter in the panel never presses one;
        // eventFilter handles Enter itself.
        b->setDefault(false);
        b->setAutoDefault(false);
        b->setEnabled(enable && readings);
    }
}

void CConfigFuncTestSeq::EnableList(bool enable) {
    grid_->setEnabled(enable);
    label_->setEnabled(enable);
}

void CConfigFuncTestSeq::HighlightRow(int row) {
    // Rows outside 0 to kRows - 1, including -1, change nothing.
    if (row < 0 || row >= kRows) return;
    // The number column loses any colour on every row, then only the picture cell of the given row
    // is selected.
    for (int r = 0; r < kRows; ++r) grid_->SetCellBackColor(r, 0, CLR_DEFAULT);
    grid_->SelectCellRange(row, 1, row, 1, true, true);
    grid_->Refresh();
}

void CConfigFuncTestSeq::HighlightFirstRow() {
    grid_->SetScrollPosition(1, 0);
    // The selection is cleared before HighlightRow, so row 0 ends up as the only one selected.
    grid_->ClearSelection();
    HighlightRow(0);
    grid_->setFocus();
}

std::vector<int> CConfigFuncTestSeq::ChosenRows() const {
    std::vector<int> rows;
    // A row counts when its picture cell is selected or focused. Rows come out ascending, each
    // once. For example, rows 2 and 5 selected with the focus on row 7 give {2, 5, 7}.
    const CCellID focus = grid_->GetFocusCell();
    for (int r = 0; r < kRows; ++r)
        if (grid_->IsCellSelected(r, 1) || (focus.row == r && focus.col == 1)) rows.push_back(r);
    return rows;
}

// The grid always gets 0 back, whatever the notification.
int CConfigFuncTestSeq::OnGridNotify(const GridNotifyRecord& n) {
    switch (n.code) {
        case GridNotifyCode::kClick:
            grid_->setFocus();
            break;
        case GridNotifyCode::kDoubleClick:
            // A double click shows the row again only while DisplayAllowed holds.
            if (DisplayAllowed()) OnDisplay();
            break;
        case GridNotifyCode::kItemChanging:
            // Moving the selection to a row highlights that row alone.
            HighlightRow(n.row);
            break;
        default:
            break;
    }
    return 0;
}

void CConfigFuncTestSeq::OnDisplay() {
    ImageStoreService* images = store();
    // Nothing is shown when no frames are kept or while the window is busy.
    if (!images || images->frameCount() == 0 || busy()) return;
    // The flag is set even when no row turns out to be chosen.
    m_bDisplay = true;
    // A non-zero result from ShowFrame skips the remaining rows.
    for (int row : ChosenRows())
        if (images->ShowFrame(row) != 0) break;
}

QString CConfigFuncTestSeq::SaveFolder() const {
    // dlg_ is used unchecked here. OnSave calls this only after store() has proved dlg_ set.
    return StartFolder(&dlg_->settings(), kLastFolderValue, dlg_->programPaths().documents);
}

void CConfigFuncTestSeq::OnSave() {
    ImageStoreService* images = store();
    if (!images || images->frameCount() == 0) return;
    for (int row : ChosenRows()) {
        // Because rows ascend, the first row past the kept frames ends the loop. With 3 frames,
        // choosing rows 1 and 4 saves only row 1.
        if (row >= images->frameCount()) break;
        const QString path = dlg_->prompt().saveFileName(dlg_->messageOwner(), dlg_->text(6057), SaveFolder(),
                                                         dlg_->text(6055), QStringLiteral("bmp"));
        // An empty path ends the loop, so the later rows are not asked about.
        if (path.isEmpty()) break;
        // The picture and the page beside it under one name, ".bmp" and
        // ".htm": the page never overwrites its picture. The dialog asked
        // about the name chosen; the other file is asked about here.
        const EvaluationFiles files = EvaluationFilesFor(path);
        QStringList beside{files.picture, files.page};
        // For example, choosing a.bmp leaves only a.htm to ask about. If the name chosen is
        // neither file, both stay in the list.
        beside.removeAll(path);
        if (!MayReplace(dlg_->prompt(), dlg_->messageOwner(), dlg_->messageTitle(),
                        dlg_->text(kReplaceQuestion), beside))
            break;
        // A folder that cannot be remembered never stops the save; the operator learns it.
        if (!RememberFolder(dlg_->settings(), kLastFolderValue, QFileInfo(path).absolutePath()))
            dlg_->WarnSettingsNotSaved();
        if (ImageViewService* view = dlg_->panels().imageView.get()) view->Render();
        const int status = images->ExportHtml(row, files.page);
        // -1 is a file the store has reported already.
        if (status != 0 && status != -1) dlg_->errors().ShowError(status);
        // Any non-zero status stops the remaining rows, whether it was shown here or reported
        // earlier.
        if (status != 0) break;
    }
}

// Enter shows the chosen reading again (not from the buttons); Space never
// acts; the arrow keys go to the grid, whatever has the focus.
bool CConfigFuncTestSeq::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (watched != display_ && watched != save_ && DisplayAllowed() && !ChosenRows().empty())
                    OnDisplay();
                // Enter is consumed every time, even when nothing is shown, so it never reaches
                // the grid or a button.
                return true;
            case Qt::Key_Space:
                return true;
            default:
                // Any other key goes to the grid when the grid takes it as an arrow key. Otherwise
                // the usual filtering goes on.
                if (grid_->TakeArrowKey(watched, key)) return true;
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

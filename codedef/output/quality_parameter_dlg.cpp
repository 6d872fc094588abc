/*
 * Lets the user choose which quality parameters of a code family are selected and how the overall
 * quality is formed. SetData stores copies of the tree map, the mode and the code name. Run fills
 * the texts, radio buttons and tree from those copies, then runs the dialog modally. Clicking a
 * parameter row changes only the copied map, and clicking a radio changes only mode_. GetData
 * hands both copies back, and the caller uses them only after Accepted. A userInterfaceReset
 * signal rejects the dialog.
 */
#include "quality_parameter_dlg.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "ok_cancel_row.h"
#include "resources/program_bitmaps.h"
#include "window/main_window.h"

namespace {

// The object name follows the same "id<number>" form as the dialog's other controls. radio()
// itself picks its buttons by a switch, not by this name.
QRadioButton* MakeRadio(QWidget* parent, int id) {
    auto* radio = new QRadioButton(parent);
    radio->setObjectName(QStringLiteral("id%1").arg(id));
    return radio;
}

}  // namespace

CQualityParameterDlg::CQualityParameterDlg(CVarnisDatamatrixDlg& dlg)
    : QDialog(dlg.messageOwner()), dlg_(dlg) {
    setObjectName(QStringLiteral("CQualityParameterDlg"));
    // The strip holds three square images side by side, and image i starts at x = i * size. With a
    // size of 16, image 1 (kImageOn) is cut from x 16 to 31. The index order therefore matches the
    // Image enum: off, on, group.
    const QPixmap strip = ProgramBitmaps::bitmap(ProgramBitmaps::kQualityChecks);
    constexpr int size = ProgramBitmaps::kQualityCheckSize;
    for (int i = 0; i < 3; ++i)
        images_[static_cast<std::size_t>(i)] = QIcon(strip.copy(i * size, 0, size, size));

    auto* layout = new QVBoxLayout(this);
    treeLabel_ = new QLabel(this);
    treeLabel_->setObjectName(QStringLiteral("id1260"));
    layout->addWidget(treeLabel_);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("id1255"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIconSize(QSize(size, size));
    tree_->setRootIsDecorated(true);
    tree_->setMinimumSize(300, 260);
    layout->addWidget(tree_, 1);

    overallBox_ = new QGroupBox(this);
    overallBox_->setObjectName(QStringLiteral("id1261"));
    auto* radios = new QVBoxLayout(overallBox_);
    noOverall_ = MakeRadio(overallBox_, 1257);
    overallAll_ = MakeRadio(overallBox_, 1258);
    overallSelected_ = MakeRadio(overallBox_, 1259);
    radios->addWidget(noOverall_);
    radios->addWidget(overallAll_);
    radios->addWidget(overallSelected_);
    layout->addWidget(overallBox_);

    const OkCancelButtons buttons = AddOkCancelRow(*this, *layout);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    // Only a click changes mode_, and setChecked in OnInitDialog emits no clicked signal. A stored
    // mode of 2 is shown as "no overall", but GetData still returns 2 unless the user clicks a
    // radio button.
    connect(noOverall_, &QRadioButton::clicked, this, [this] { mode_ = kNoOverall; });
    connect(overallAll_, &QRadioButton::clicked, this, [this] { mode_ = kOverallAll; });
    connect(overallSelected_, &QRadioButton::clicked, this, [this] { mode_ = kOverallSelected; });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { OnItemClicked(item); });
    // A disconnect closes the dialog; nothing is taken.
    connect(&dlg_, &CVarnisDatamatrixDlg::userInterfaceReset, this, &QDialog::reject);
}

QRadioButton* CQualityParameterDlg::radio(int id) const {
    switch (id) {
        case 1257:
            return noOverall_;
        case 1258:
            return overallAll_;
        case 1259:
            return overallSelected_;
        default:
            return nullptr;
    }
}

void CQualityParameterDlg::SetData(const QualityTreeMap& map, int mode, const QString& codeName) {
    map_ = map;
    mode_ = mode;
    codeName_ = codeName;
}

void CQualityParameterDlg::GetData(QualityTreeMap& map, int& mode) const {
    map = map_;
    mode = mode_;
}

// SetData must come first: OnInitDialog builds the texts, the radio state and the tree from the
// copies that SetData stored.
int CQualityParameterDlg::Run() {
    OnInitDialog();
    return dlg_.prompt().runDialog(*this);
}

void CQualityParameterDlg::OnInitDialog() {
    LoadLanguageTexts();
    // Any other stored mode (2 among them) shows as no overall quality.
    QRadioButton* checked = mode_ == kOverallAll        ? overallAll_
                            : mode_ == kOverallSelected ? overallSelected_
                                                        : noOverall_;
    // With auto-exclusivity on, a checked radio button cannot be unchecked directly. Turning it
    // off for each button lets every button be set to exactly checked or unchecked, and turning it
    // back on restores the group behaviour.
    for (QRadioButton* r : {noOverall_, overallAll_, overallSelected_}) {
        r->setAutoExclusive(false);
        r->setChecked(r == checked);
        r->setAutoExclusive(true);
    }
    FillTree();
}

void CQualityParameterDlg::LoadLanguageTexts() {
    const QString title = dlg_.text(20035);
    // The code name appears in the title only when there are parameters. An empty map gives the
    // bare title and an empty tree.
    setWindowTitle(map_.empty() ? title : QStringLiteral("%1: %2").arg(title, codeName_));
    treeLabel_->setText(title);
    overallBox_->setTitle(dlg_.text(8201));
    noOverall_->setText(dlg_.text(8193));
    overallAll_->setText(dlg_.text(8194));
    overallSelected_->setText(dlg_.text(8195));
    ok_->setText(dlg_.text(9203));
    cancel_->setText(dlg_.text(9204));
}

// A group of level L is the parent of the rows of level L + 1 that follow it;
// the root (the code's name) is the parent of level 1.
void CQualityParameterDlg::FillTree() {
    // The stack `parents` holds at position k the item that parents rows of level k + 1. A level
    // below 1 counts as 1, and a level deeper than the stack attaches to the deepest group. A
    // heading of level L cuts the stack to L entries and pushes itself. Trace: [root] → heading
    // level 1 → [root, H]; a row of level 3 picks min(3, 2) - 1 = 1, which is H. Rows therefore
    // depend on the map's iteration order.
    tree_->clear();
    if (map_.empty()) return;
    auto* root = new QTreeWidgetItem(tree_, QStringList(codeName_));
    root->setIcon(0, images_[kImageGroup]);
    root->setData(0, kImageRole, kImageGroup);
    std::vector<QTreeWidgetItem*> parents{root};
    for (const auto& [key, row] : map_) {
        const int level = std::max(1, row.level);
        QTreeWidgetItem* parent =
            parents[static_cast<std::size_t>(std::min<int>(level, static_cast<int>(parents.size())) - 1)];
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdU16String(row.text)));
        // Headings store no key, and clicks on them are ignored because of their group image.
        if (row.selected == QualityTreeItem::kHeading) {
            item->setIcon(0, images_[kImageGroup]);
            item->setData(0, kImageRole, kImageGroup);
            parents.resize(static_cast<std::size_t>(level));
            parents.push_back(item);
            continue;
        }
        // Any selected value other than 0 or kHeading shows as on.
        const Image image = row.selected != 0 ? kImageOn : kImageOff;
        item->setIcon(0, images_[image]);
        item->setData(0, kImageRole, image);
        item->setData(0, kKeyRole, key);
    }
    tree_->expandAll();
}

// The clicked row becomes current even when it is a group. Only parameter rows whose key is still
// in map_ flip, and the flip writes 1 or 0 into the map's selected field together with the
// matching icon.
void CQualityParameterDlg::OnItemClicked(QTreeWidgetItem* item) {
    if (!item) return;
    tree_->setCurrentItem(item);
    const int image = item->data(0, kImageRole).toInt();
    if (image == kImageGroup) return;
    const auto found = map_.find(item->data(0, kKeyRole).toInt());
    if (found == map_.end()) return;
    const Image flipped = image == kImageOn ? kImageOff : kImageOn;
    item->setIcon(0, images_[flipped]);
    item->setData(0, kImageRole, flipped);
    found->second.selected = flipped == kImageOn ? 1 : 0;
}

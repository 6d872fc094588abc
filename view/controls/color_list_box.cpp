/*
 * A QListWidget whose rows carry a COLORREF in kColourRole and are painted by a text-only
 * delegate, in that colour or in the palette's text colour. The palette colour is used when the
 * row's colour is 0 or the row is muted. ReplaceLines rewrites the list in place, row by row, and
 * dataChanged keeps a single-row change from laying the view out again. Together these let a log
 * rewritten on each reading repaint only the rows that differ. ToggleSelectAll sets mutedLines_,
 * which the delegate reads through mutedLineCount.
 */
#include "color_list_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "control_fonts.h"
#include "window/colours.h"

namespace {

// Text only: no background, focus frame or selection highlight.
class ColourLineDelegate final : public QStyledItemDelegate {
public:
    explicit ColourLineDelegate(CColorListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.row() < 0) return;
        const auto colour = index.data(CColorListBox::kColourRole).toUInt();
        // Only rows that existed at the select-all are muted; rows added after it keep their
        // colour.
        const bool muted = index.row() < list_->mutedLineCount();
        QColor pen;
        if (colour != 0 && !muted) {
            pen = FromColorRef(colour);
        } else if (!(option.state & QStyle::State_Enabled)) {
            pen = option.palette.color(QPalette::Disabled, QPalette::WindowText);
        } else {
            pen = option.palette.color(QPalette::Active, QPalette::WindowText);
        }
        painter->save();
        painter->setFont(list_->font());
        painter->setPen(pen);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Each row is exactly one font line high, the same for all rows, as setUniformItemSizes
        // requires.
        size.setHeight(QFontMetrics(list_->font()).height());
        return size;
    }

private:
    CColorListBox* list_;
};

}  // namespace

CColorListBox::CColorListBox(QWidget* parent) : QListWidget(parent) {
    setFont(fontForCellHeight(13, 400));
    // MultiSelection lets a left click toggle one row without dropping the others; right clicks
    // never reach the view (see mousePressEvent).
    setSelectionMode(QAbstractItemView::MultiSelection);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ColourLineDelegate(this));
}

int CColorListBox::AddColorString(const QString& text, std::uint32_t colour) {
    auto* item = new QListWidgetItem(text);
    item->setData(kColourRole, colour);
    addItem(item);
    // The row of the item just added, which is always the last one.
    return row(item);
}

void CColorListBox::SetItemColor(int index, std::uint32_t colour) {
    QListWidgetItem* line = item(index);
    if (line == nullptr) return;
    line->setData(kColourRole, colour);
    viewport()->update();
}

std::uint32_t CColorListBox::ItemColor(int index) const {
    const QListWidgetItem* line = item(index);
    return line == nullptr ? 0 : line->data(kColourRole).toUInt();
}

void CColorListBox::ClearItems() {
    mutedLines_ = 0;
    clear();
}

void CColorListBox::ReplaceLines(const std::vector<Line>& lines) {
    // What emptying the list drops: the selection, the muted look, the current line.
    if (selectionModel()->hasSelection()) clearSelection();
    if (mutedLines_ > 0) viewport()->update();
    mutedLines_ = 0;
    // NoUpdate moves the current row away without touching the selection cleared above.
    if (currentRow() >= 0) setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    const int wanted = int(lines.size());
    // Surplus rows go in a single removeRows call.
    if (count() > wanted) model()->removeRows(wanted, count() - wanted);
    for (int i = 0; i < wanted; ++i) {
        const Line& line = lines[std::size_t(i)];
        QListWidgetItem* row = item(i);
        if (row == nullptr) {
            AddColorString(line.text, line.colour);
            continue;
        }
        // Setting only what differs keeps unchanged rows from signalling a change and being
        // repainted.
        if (row->text() != line.text) row->setText(line.text);
        if (row->data(kColourRole).toUInt() != line.colour) row->setData(kColourRole, line.colour);
    }
}

void CColorListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // A single valid cell goes straight to QAbstractItemView, skipping QListView's layout; ranges
    // and invalid indexes still take QListWidget's path.
    if (topLeft.isValid() && topLeft == bottomRight) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListWidget::dataChanged(topLeft, bottomRight, roles);
}

void CColorListBox::ToggleSelectAll() {
    if (count() == 0) return;
    setFocus(Qt::MouseFocusReason);
    if (selectedItems().isEmpty()) {
        selectAll();
        // Counts the rows present now; with 12 rows, all 12 show in the text colour until the next
        // deselection.
        mutedLines_ = count();
    } else {
        clearSelection();
        mutedLines_ = 0;
    }
    viewport()->update();
}

void CColorListBox::ClearSelection() {
    // Some row is selected here, so ToggleSelectAll deselects and also ends the muted look.
    if (count() > 0 && !selectedItems().isEmpty()) ToggleSelectAll();
}

void CColorListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ToggleSelectAll();
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

/*
 * Offers a CColorListBox as the message-list service and batches changes made between BeginChanges
 * and EndChanges. During a batch, new lines collect in added_, a clear drops the kept rows, and
 * count, itemText and itemColour answer as if each change were already made. The outermost
 * EndChanges applies the batch once, through ReplaceLines after a clear or by appending otherwise,
 * and scrolls to the bottom when lines were added.
 */
#include "color_list_box_log.h"

#include <QFontMetrics>

ColorListBoxLog::ColorListBoxLog() {
    list_.setObjectName(QStringLiteral("id1001"));
}

int ColorListBoxLog::AddColorString(const QString& text, std::uint32_t colour) {
    if (changing()) {
        // kept_ is fixed at the batch's first add without a clear; with 10 rows, two adds return
        // 10 and 11.
        if (!cleared_ && added_.empty()) kept_ = list_.count();
        added_.push_back({text, colour});
        return kept_ + int(added_.size()) - 1;
    }
    const int index = list_.AddColorString(text, colour);
    list_.scrollToBottom();
    return index;
}

void ColorListBoxLog::ClearItems() {
    if (!changing()) {
        list_.ClearItems();
        return;
    }
    cleared_ = true;
    kept_ = 0;
    added_.clear();
}

int ColorListBoxLog::count() const {
    if (!changing() || (!cleared_ && added_.empty())) return list_.count();
    return kept_ + int(added_.size());
}

QString ColorListBoxLog::itemText(int index) const {
    if (changing() && (cleared_ || !added_.empty()) && index >= kept_)
        return index - kept_ < int(added_.size()) ? added_[std::size_t(index - kept_)].text : QString();
    const QListWidgetItem* line = list_.item(index);
    return line != nullptr ? line->text() : QString();
}

std::uint32_t ColorListBoxLog::itemColour(int index) const {
    if (changing() && (cleared_ || !added_.empty()) && index >= kept_)
        return index - kept_ < int(added_.size()) ? added_[std::size_t(index - kept_)].colour : 0;
    return list_.ItemColor(index);
}

void ColorListBoxLog::EndChanges() {
    // An EndChanges without a BeginChanges is ignored, and nested ones only count down.
    if (changesDepth_ == 0 || --changesDepth_ > 0) return;
    if (cleared_) {
        list_.ReplaceLines(added_);
    } else {
        for (const auto& line : added_) list_.AddColorString(line.text, line.colour);
    }
    if (!added_.empty()) list_.scrollToBottom();
    cleared_ = false;
    kept_ = 0;
    added_.clear();
}

int ColorListBoxLog::textWidth(const QString& text) const {
    // The cache is emptied when full or when the list's font has changed, so every stored width
    // belongs to widthsFont_.
    if (widths_.size() >= kKeptWidths || list_.font() != widthsFont_) {
        widths_.clear();
        widthsFont_ = list_.font();
    }
    if (const auto known = widths_.constFind(text); known != widths_.cend()) return *known;
    const int width = QFontMetrics(widthsFont_).horizontalAdvance(text);
    widths_.insert(text, width);
    return width;
}

/*
 * Keeps at most one tip entry and shows it as a box that is a child of its owner. ShowTool looks
 * the entry up. CalcSize measures the box from the line count and the longest line. GetTipRect
 * places the box beside the point within the owner and may shrink it, and paintEvent draws the
 * fill, the etched edge and the lines. width_, height_ and lineHeight_ are shared state:
 * GetTipRect reads what CalcSize set and may change it, and HideTip takes a non-zero size as the
 * sign that a box is shown.
 */
#include "bb_tool_tip.h"

#include <QPainter>
#include <algorithm>

#include "control_fonts.h"
#include "window/colours.h"

CBBToolTip::CBBToolTip(QWidget* owner, TextLookup language) : QWidget(owner), language_(std::move(language)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

int CBBToolTip::AddTool(int controlId, const QStringList& lines, std::uint32_t fillColour,
                        std::uint32_t textColour) {
    auto info = std::make_unique<ToolTipInfo>();
    info->controlId = controlId;
    info->lineCount = static_cast<int>(lines.size());
    info->lines = lines;
    info->fillColour = fillColour;
    info->textColour = textColour;
    // Clearing first leaves exactly one entry, so tool() finds only the control added last.
    tools_.clear();
    tools_.push_back(std::move(info));
    return 1;
}

const ToolTipInfo* CBBToolTip::tool(int controlId) const {
    for (const auto& info : tools_) {
        if (info->controlId == controlId) return info.get();
    }
    return nullptr;
}

void CBBToolTip::ShowTool(int controlId, QPoint point) {
    const ToolTipInfo* info = tool(controlId);
    // A control without an entry sets currentId_ to 0 but leaves any box already shown in place.
    currentId_ = info != nullptr ? controlId : 0;
    if (info != nullptr) ShowTip(*info, point);
}

int CBBToolTip::RemoveTool(int controlId, QPoint point) {
    const auto found = std::find_if(tools_.begin(), tools_.end(),
                                    [controlId](const auto& info) { return info->controlId == controlId; });
    if (found != tools_.end()) {
        // The box is hidden only when the removed entry is the one last shown.
        if (controlId == currentId_) HideTip(controlId, point);
        tools_.erase(found);
    }
    return 1;
}

void CBBToolTip::HideTip(int controlId, QPoint point) {
    if (width_ == 0 || height_ == 0) return;
    // The repaint area joins the rect recomputed for this point with the box's present geometry,
    // so the owner repaints where the box really was even if the point has moved.
    const QRect covered = GetTipRect(controlId, point) | geometry();
    hide();
    if (QWidget* owner = parentWidget()) owner->update(covered);
    // A zero size makes a second HideTip return at once.
    width_ = 0;
    height_ = 0;
}

// Every box is measured with full-height lines; a placement may shrink it.
void CBBToolTip::CalcSize(const QStringList& lines) {
    lineCount_ = static_cast<int>(lines.size());
    maxLineLength_ = 0;
    for (const QString& line : lines) maxLineLength_ = std::max(maxLineLength_, int(line.size()));
    lineHeight_ = kLineHeight;
    // Lines overlap by one pixel, so each adds lineHeight_ - 1; for 3 lines with a longest line of
    // 20 characters, height is 13 * 3 + 12 = 51 and width is 10 + 7.5 * 20 = 160.
    height_ = (lineHeight_ - 1) * lineCount_ + 12;
    width_ = static_cast<int>(10 + 7.5 * maxLineLength_);
}

// Beside the pointer; a box that would run past the owner's bottom edge ends
// there (with smaller lines when it is taller than the owner), one that would
// run past its right edge ends at the pointer.
QRect CBBToolTip::GetTipRect(int, QPoint point) {
    const QWidget* owner = parentWidget();
    const QRect area = owner != nullptr ? owner->rect() : QRect();
    int left = point.x();
    int top = point.y();
    int right = 0;
    int bottom = 0;
    // Each placement starts again from full-height lines; width_ and height_ stay as CalcSize or
    // an earlier shrink left them.
    lineHeight_ = kLineHeight;
    if (top + height_ > area.y() + area.height()) {
        if (height_ > area.height()) {
            // For example, 25 lines in an owner 300 high: 13 * 25 + 12 = 337 is too tall, so the
            // box becomes 11 * 25 + 12 = 287 high, ending at 299 and starting at 12.
            height_ = (kShrunkLineHeight - 1) * lineCount_ + 12;
            lineHeight_ = kShrunkLineHeight;
            width_ = 7 * maxLineLength_ + 10;
        }
        bottom = area.y() + area.height() - 1;
        top = bottom - height_;
    } else {
        bottom = top + height_;
    }
    // The box flips to the left of the point only when it would overflow the right edge and the
    // flipped box would still start right of the left edge; for example, an owner 600 wide, a
    // point at x 500 and a width of 160 give left 340 and right 500.
    if (point.x() + width_ > area.x() + area.width() && point.x() - width_ > area.x()) {
        right = point.x();
        left = right - width_;
    } else {
        right = left + width_;
    }
    return QRect(left, top, right - left, bottom - top);
}

void CBBToolTip::ShowTip(const ToolTipInfo& info, QPoint point) {
    CalcSize(info.lines);
    const QRect box = GetTipRect(info.controlId, point);
    // The entry is copied, so painting does not depend on the entry staying in tools_.
    shown_ = info;
    setGeometry(box);
    raise();
    show();
    update();
}

void CBBToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, FromColorRef(shown_.fillColour));
    // Etched edge: a sunken outer line and a raised inner one.
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QRect outer = box.adjusted(0, 0, -1, -1);
    const QRect inner = box.adjusted(1, 1, -2, -2);
    painter.setPen(shadow);
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    painter.setPen(light);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());

    // The face name is string 10001; with no lookup, fontForCellHeight gets an empty face.
    const QString face = language_ ? language_(10001) : QString();
    painter.setFont(fontForCellHeight(lineHeight_, 400, face));
    painter.setPen(FromColorRef(shown_.textColour));
    for (int k = 0; k < shown_.lines.size(); ++k) {
        // The step of lineHeight_ - 1 matches the height CalcSize and GetTipRect counted, inside a
        // 5-pixel top margin and an 8-pixel left margin.
        const QRect line(8, 5 + k * (lineHeight_ - 1), box.width(), lineHeight_);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown_.lines[k]);
    }
}

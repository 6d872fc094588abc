/*
 * Sizes a status-bar label from its text and its part width. sizeHint and minimumSizeHint both go
 * through labelHint, which caches the size of plain one-line text in mutable members. The cache is
 * keyed by a Measure snapshot of everything that size depends on, and any other text falls back to
 * QLabel's own hints. Fit chooses whether the part width is also a floor for the minimum or only
 * for the preferred size.
 */
#include "window/status_pane.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

StatusPane::StatusPane(int partWidth, Fit fit, QWidget* parent)
    : QLabel(parent), partWidth_(partWidth), fit_(fit) {
    // A Fixed part takes its width as both its minimum and its maximum, whatever its hints say.
    if (fit_ == Fit::Fixed) setFixedWidth(partWidth_);
}

StatusPane::Measure StatusPane::measure() const {
    return {text(),       font(),      contentsMargins(), minimumSize(),          margin(),   indent(),
            frameWidth(), alignment(), textFormat(),      textInteractionFlags(), wordWrap(), buddy()};
}

// Plain text, no line of it broken: no rich text, wrapping, selection,
// frame, indent or shortcut (a label with a text shows no picture).
bool StatusPane::MeasuresAsOneLine(const Measure& m) {
    const bool plain =
        m.format == Qt::PlainText || (m.format == Qt::AutoText && !Qt::mightBeRichText(m.text));
    const bool selectable = m.interaction & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return plain && !selectable && !m.wordWrap && m.frameWidth == 0 && m.indent < 0 && m.buddy == nullptr;
}

// Such a text as QLabel sizes it for no given width: its bounding rectangle
// in a box 2000 pixels wide (or the minimum width), its margins around it.
QSize StatusPane::labelHint(Hint hint) const {
    ensurePolished();
    if (!text().isEmpty()) {
        Measure now = measure();
        if (!(now == measured_)) {
            oneLine_ = MeasuresAsOneLine(now);
            if (oneLine_) {
                const int extra = 2 * now.margin;
                const int flags =
                    QStyle::visualAlignment(now.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                            now.alignment) &
                    ~(Qt::AlignVCenter | Qt::AlignHCenter);
                // Example: with no minimum width, a margin of 2 and contents margins of 1 on each
                // side, the text gets a box of 2000 − 4 − 2 = 1994 pixels.
                const int box = (now.minimumSize.width() > 0 ? now.minimumSize.width() : 2000) - extra -
                                now.margins.left() - now.margins.right();
                const QRect bounds = fontMetrics().boundingRect(0, 0, box, 2000, flags, now.text);
                measuredSize_ = QSize(bounds.width() + extra + now.margins.left() + now.margins.right(),
                                      bounds.height() + extra + now.margins.top() + now.margins.bottom())
                                    .expandedTo(now.minimumSize);
            }
            measured_ = std::move(now);
        }
        if (oneLine_) return measuredSize_;
    }
    return hint == Hint::Minimum ? QLabel::minimumSizeHint() : QLabel::sizeHint();
}

int StatusPane::textWidth() const {
    return text().isEmpty() ? 0 : labelHint(Hint::Size).width();
}

QSize StatusPane::sizeHint() const {
    return {std::max(partWidth_, textWidth()), labelHint(Hint::Size).height()};
}

QSize StatusPane::minimumSizeHint() const {
    // GrowsToText keeps the part width as its floor. Every other fit may shrink to the text alone,
    // which is 0 when the text is empty.
    const int width = fit_ == Fit::GrowsToText ? std::max(partWidth_, textWidth()) : textWidth();
    return {width, labelHint(Hint::Minimum).height()};
}

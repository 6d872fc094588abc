#include "controls/statistics_field.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>

namespace {
// Covers the field within its one-pixel frame and paints that part of the
// field there as the field paints it (its panel through the style, its
// text where a read-only line edit places it); opaque, so nothing beneath
// it is painted first. Not through QWidget::render: that brings the whole
// window's pending moves and layouts up to date first, which cost more than
// the repaint it spares.
class FieldInside : public QWidget {
public:
    explicit FieldInside(QLineEdit* field) : QWidget(field), field_(field) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.translate(-pos());
        QStyleOptionFrame panel;
        panel.initFrom(field_);
        panel.rect = field_->rect();
        panel.lineWidth = field_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, field_);
        panel.midLineWidth = 0;
        panel.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
        panel.features = QStyleOptionFrame::None;
        field_->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, field_);
        DrawText(painter, panel);
    }

private:
    // Where QLineEdit puts a single line that fits: centred in height, the
    // line's cursor width kept free at its end.
    void DrawText(QPainter& painter, const QStyleOptionFrame& panel) {
        constexpr int kHorizontalMargin = 2;
        QRect r = field_->style()->subElementRect(QStyle::SE_LineEditContents, &panel, field_);
        r = r.marginsRemoved(field_->textMargins());
        const QFontMetrics fm = field_->fontMetrics();
        const QString text = field_->text();
        const int height = std::max(fm.boundingRect(text).height(), fm.height());
        const int top = r.y() + (r.height() - height + 1) / 2;
        const QRect line(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, height);
        layout_.setText(text);
        layout_.setFont(field_->font());
        QTextOption option;
        option.setTextDirection(field_->layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        layout_.beginLayout();
        QTextLine textLine = layout_.createLine();
        layout_.endLayout();
        const int used = qRound(textLine.naturalTextWidth()) + 1;
        int scroll = 0;
        if (used <= line.width()) {
            const Qt::Alignment along =
                QStyle::visualAlignment(field_->layoutDirection(), field_->alignment()) &
                Qt::AlignHorizontal_Mask;
            if (along & Qt::AlignRight)
                scroll = used - line.width() + 1;
            else if (along & Qt::AlignHCenter)
                scroll = (used - line.width()) / 2;
        }
        const QPoint at = line.topLeft() - QPoint(scroll, qRound(textLine.ascent()) - fm.ascent());
        painter.setClipRect(r);
        painter.setPen(field_->palette().text().color());
        layout_.draw(&painter, at);
    }

    QLineEdit* field_;
    QTextLayout layout_;
};
}  // namespace

StatisticsField::StatisticsField(QWidget* parent) : QLineEdit(parent), inside_(new FieldInside(this)) {}

void StatisticsField::ShowText(const QString& text) {
    if (this->text() == text) return;
    // The field's own repaint would take in its see-through corners.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    inside_->update();
}

void StatisticsField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    inside_->setGeometry(rect().adjusted(1, 1, -1, -1));
}

#include "controls/statistics_field.h"

#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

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
        QStyleOptionFrame panel;
        panel.initFrom(field_);
        panel.rect = field_->rect();
        panel.lineWidth = field_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, field_);
        panel.midLineWidth = 0;
        panel.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
        panel.features = QStyleOptionFrame::None;
        if (const QImage* kept = KeptPanel(painter, panel))
            painter.drawImage(QPoint(0, 0), *kept);
        else
            DrawPanel(painter, panel);
        painter.translate(-pos());
        DrawText(painter, panel);
    }

private:
    // What the kept panel was drawn for.
    struct PanelKey {
        QSize size;
        QPoint at;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        QImage::Format format = QImage::Format_Invalid;
        bool operator==(const PanelKey&) const = default;
    };

    void DrawPanel(QPainter& painter, const QStyleOptionFrame& panel) const {
        painter.save();
        painter.translate(-pos());
        field_->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, field_);
        painter.restore();
    }

    // The panel's pixels within the inside as drawn once, for as long as
    // nothing they depend on changes: the style's rounded panel costs more
    // than the rest of the paint (each reading repaints two fields). Kept
    // only where they come out opaque in the target's own pixel format, so
    // the copy gives the very pixels the style would draw there; else null
    // and the style draws as before.
    const QImage* KeptPanel(QPainter& painter, const QStyleOptionFrame& panel) {
        const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image) return nullptr;
        const auto* target = static_cast<const QImage*>(device);
        // Only pixel for pixel: no scale, no fraction of a pixel, no opacity.
        const QTransform& to = painter.deviceTransform();
        if (target->devicePixelRatio() != 1.0 || to.type() > QTransform::TxTranslate ||
            to.dx() != std::round(to.dx()) || to.dy() != std::round(to.dy()) || painter.opacity() != 1.0)
            return nullptr;
        const PanelKey key{
            size(),          pos(),           panel.state, panel.direction, panel.palette.cacheKey(),
            field_->style(), target->format()};
        if (key != panelKey_) {
            panelKey_ = key;
            panelOpaque_ = false;
            QImage over[2];
            const Qt::GlobalColor beneath[2] = {Qt::black, Qt::white};
            for (int i = 0; i < 2; ++i) {
                over[i] = QImage(size(), key.format);
                over[i].fill(beneath[i]);
                QPainter into(&over[i]);
                DrawPanel(into, panel);
            }
            panelOpaque_ = over[0] == over[1];
            panel_ = panelOpaque_ ? over[0] : QImage();
        }
        return panelOpaque_ ? &panel_ : nullptr;
    }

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
    PanelKey panelKey_;
    QImage panel_;
    bool panelOpaque_ = false;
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

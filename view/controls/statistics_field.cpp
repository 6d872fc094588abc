#include "controls/statistics_field.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace {
// Covers the field within its one-pixel frame and paints that part of the
// field there; opaque, so nothing beneath it is painted first.
class FieldInside : public QWidget {
public:
    explicit FieldInside(QLineEdit* field) : QWidget(field), field_(field) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Drawn through a picture: the field painted straight into this
        // paint's painter left the inside black under an X server.
        const QRect area = event->rect();
        const qreal ratio = devicePixelRatio();
        if (picture_.size() != area.size() * ratio) {
            picture_ = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(ratio);
        }
        field_->render(&picture_, QPoint(), QRegion(area.translated(pos())), {});
        QPainter painter(this);
        painter.drawImage(area.topLeft(), picture_);
    }

private:
    QLineEdit* field_;
    QImage picture_;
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

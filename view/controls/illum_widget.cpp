/*
 * Holds a bitmap in a label, left and top aligned, and records the widget-relative position of the
 * latest left-button press for the page to read.
 */
#include "illum_widget.h"

#include <QMouseEvent>

#include "control_services.h"

CIllumWidget::CIllumWidget(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CIllumWidget::setBitmap(const QPixmap& bitmap) {
    bitmap_ = bitmap;
    setPixmap(bitmap_);
}

void CIllumWidget::ReloadBitmap() {
    // Does nothing until a picture has been set; after that, any picture held is replaced by the
    // ring bitmap.
    if (bitmap_.isNull()) return;
    setBitmap(lindaroBitmap(kRingBitmap));
}

void CIllumWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only left presses are recorded; other buttons leave the last stored position as it is.
        clickX_ = event->position().toPoint().x();
        clickY_ = event->position().toPoint().y();
    }
    QLabel::mousePressEvent(event);
}

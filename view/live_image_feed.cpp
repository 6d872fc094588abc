#include "live_image_feed.h"

#include <QMetaObject>

#include "direct_x.h"
#include "services/grey_image.h"

LiveImageFeed::LiveImageFeed(CDirectX& view, QObject* parent)
    : QObject(parent), view_(view), handover_([this] {
          return QMetaObject::invokeMethod(this, &LiveImageFeed::showNewest, Qt::QueuedConnection);
      }) {}

bool LiveImageFeed::offer(LiveFrame frame) {
    return handover_.offer(std::move(frame));
}

void LiveImageFeed::showNewest() {
    auto frame = handover_.take();
    if (!frame || frame->empty()) return;
    const int number = frame->number;
    if (view_.ShowPicture(GreyImageOf(frame->pixels)) != 0) return;
    shown_.fetch_add(1);
    emit frameShown(number);
}

#include "live_image_feed.h"

#include <QMetaObject>
#include <QThread>

#include "direct_x.h"
#include "services/grey_image.h"

LiveImageFeed::LiveImageFeed(CDirectX& view, QObject* parent)
    : QObject(parent), view_(view), handover_([this] {
          // An offer on the GUI thread shows the frame itself (offer below).
          if (QThread::currentThread() == thread()) return true;
          return QMetaObject::invokeMethod(this, &LiveImageFeed::showNewest, Qt::QueuedConnection);
      }) {}

bool LiveImageFeed::offer(LiveFrame frame) {
    const bool notified = handover_.offer(std::move(frame));
    // Already where it is shown: at once, without a round through the event loop.
    if (notified && QThread::currentThread() == thread()) showNewest();
    return notified;
}

void LiveImageFeed::showNewest() {
    auto frame = handover_.take();
    if (!frame || frame->empty()) return;
    const int number = frame->number;
    if (view_.ShowFrame(GreyImageOf(frame->pixels)) != 0) return;
    shown_.fetch_add(1);
    emit frameShown(number);
}

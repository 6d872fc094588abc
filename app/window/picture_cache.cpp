#include "window/picture_cache.h"

#include <system_error>

void PictureCache::preload(int id) {
    if (pictures_.count(id) || pending_.count(id)) return;
    const QString path = pathOf_(id);
    if (path.isEmpty()) return;
    try {
        // QImage reads and decodes on any thread.
        pending_.emplace(id, std::async(std::launch::async, [path] { return QImage(path); }));
    } catch (const std::system_error&) {
        // No thread to be had: get() reads it on first use.
    }
}

QImage PictureCache::get(int id) {
    if (auto found = pending_.find(id); found != pending_.end()) {
        pictures_[id] = found->second.get();
        pending_.erase(found);
    }
    QImage& picture = pictures_[id];
    if (picture.isNull())
        if (const QString path = pathOf_(id); !path.isEmpty()) picture = QImage(path);
    return picture;
}

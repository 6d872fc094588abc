#pragma once
// The common resources' pictures the image view shows (the placeholder), each
// read and decoded once: the placeholder is shown at the start and at every
// reset. The one the first screen shows is decoded on a thread of its own
// while the window is built, so the first paint does not wait for its file.
#include <QImage>
#include <QString>
#include <functional>
#include <future>
#include <map>

class PictureCache {
public:
    // `pathOf`: the file of a picture id, empty when there is none.
    explicit PictureCache(std::function<QString(int id)> pathOf) : pathOf_(std::move(pathOf)) {}
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Starts decoding picture `id` on another thread (here, on first use,
    // when no thread can start); one held or under way is left as it is.
    void preload(int id);
    // Picture `id`: the preloaded one, else read now (a null image when it
    // cannot be read, asked again next time).
    QImage get(int id);

private:
    std::function<QString(int)> pathOf_;
    std::map<int, QImage> pictures_;
    std::map<int, std::future<QImage>> pending_;  // a decode's end is waited for in the destructor
};

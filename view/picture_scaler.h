#pragma once
// A grey picture scaled without smoothing into an RGB32 image: the pixels
// Qt's painter gives for the same rectangles, at a fraction of its cost (Qt
// converts every grey pixel through its generic path). Which picture row and
// column land on each target pixel is asked of Qt's own scaling of a grey
// line, once per geometry, so the two cannot part.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

class PictureScaler {
public:
    // Draws `from` (picture coordinates) of the picture over the whole target;
    // false, drawing nothing, for a picture or target it does not take.
    bool draw(QImage& target, const QImage& picture, const QRectF& from);
    // The same for a target of `size` whose pixel (0, 0) lies at `origin` (32-bit
    // pixels, rows `stride` bytes apart), drawing only its pixels in `part`
    // (target coordinates): a target that is part of a larger image, such as
    // the window's own backing store.
    bool drawPart(uchar* origin, qsizetype stride, QSize size, const QRect& part, const QImage& picture,
                  const QRectF& from);

private:
    // For each target index along one axis, the picture index Qt samples.
    static std::vector<int> samples(Qt::Orientation axis, int pictureLength, qreal fromStart,
                                    qreal fromLength, int targetLength);

    // Four target pixels at a time where the processor shuffles bytes: the
    // four grey pixels picked from 16 picture bytes at `first` (-1: this
    // four's columns lie too far apart) and spread to RGB32 by one shuffle.
    struct Four {
        int first = -1;
        std::array<std::uint8_t, 16> shuffle{};
    };
    static std::vector<Four> foursOf(const std::vector<int>& columns, int pictureWidth);

    QSize pictureSize_;
    QSize targetSize_;
    QRectF from_;
    std::vector<int> columns_;
    std::vector<int> rows_;
    std::vector<Four> fours_;  // empty where shuffling is not to be had
    bool allNear_ = false;     // every four shuffles: rows need no look at each
};

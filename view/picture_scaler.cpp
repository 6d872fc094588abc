/*
 * Scales an 8-bit grey picture into 32-bit pixels by table lookup, matching Qt's unsmoothed
 * sampling. drawPart rebuilds the per-axis sample indices only when the picture size, target size
 * or source rectangle changes. It finds them by letting QPainter scale probe lines coded with
 * their own indices. Each target row is then either copied from the row above, when both sample
 * the same picture row, or converted pixel by pixel. On x86 processors with SSSE3, four target
 * pixels whose columns lie within 16 bytes are converted by one byte shuffle.
 */
#include "picture_scaler.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only on x86 builds; elsewhere canShuffle returns false and the shuffle path is not
// compiled.
#define VT_SHUFFLE_FOURS 1
#endif

namespace {

#ifdef VT_SHUFFLE_FOURS
bool canShuffle() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}

// Target pixels [4 * begin, 4 * end) of one row: a third of the table's cost.
template <class Four>
__attribute__((target("ssse3"))) void shuffleFours(const Four* fours, int begin, int end, const uchar* in,
                                                   std::uint32_t* out) {
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (int i = begin; i < end; ++i) {
        // Loads 16 bytes at in + first; foursOf keeps first at most the width less 16, so the load
        // stays inside the row.
        const __m128i grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + fours[i].first));
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fours[i].shuffle.data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                         _mm_or_si128(_mm_shuffle_epi8(grey, mask), opaque));
    }
}
#else
bool canShuffle() {
    return false;
}
#endif

// Grey level to the RGB32 pixel Qt makes of it.
const std::array<std::uint32_t, 256>& greyToRgb() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t g = 0; g < 256; ++g) t[g] = 0xFF000000u | g << 16 | g << 8 | g;
        return t;
    }();
    return table;
}

}  // namespace

std::vector<int> PictureScaler::samples(Qt::Orientation axis, int pictureLength, qreal fromStart,
                                        qreal fromLength, int targetLength) {
    // A grey line of the picture's length along the axis, its pixels holding
    // their own index (low byte, then high byte), scaled as the picture is.
    const bool across = axis == Qt::Horizontal;
    const auto along = [across](int length) { return across ? QSize(length, 1) : QSize(1, length); };
    const auto at = [across](int i) { return across ? QPoint(i, 0) : QPoint(0, i); };
    const QRectF from = across ? QRectF(fromStart, 0, fromLength, 1) : QRectF(0, fromStart, 1, fromLength);
    std::vector<int> result(std::size_t(targetLength), 0);
    // Two passes, since a grey byte holds only 8 bits: the first probe codes each index's low
    // byte, the second its high byte. Example: index 600 is 0x258, so the probes hold 0x58 and
    // 0x02, and a target pixel sampling it reads back 0x58 | 0x02 << 8 = 600.
    for (const int shift : {0, 8}) {
        QImage probe(along(pictureLength), QImage::Format_Grayscale8);
        for (int i = 0; i < pictureLength; ++i)
            probe.scanLine(across ? 0 : i)[across ? i : 0] = static_cast<uchar>(i >> shift);
        QImage scaled(along(targetLength), QImage::Format_RGB32);
        scaled.fill(0xFF000000u);
        {
            QPainter painter(&scaled);
            painter.drawImage(QRectF(scaled.rect()), probe, from);
        }
        // The grey level comes back in the blue channel, as Qt spreads grey to blue, green and red
        // alike.
        for (int i = 0; i < targetLength; ++i) result[std::size_t(i)] |= qBlue(scaled.pixel(at(i))) << shift;
    }
    // The clamp keeps the lookups in drawPart inside the picture.
    for (int& index : result) index = std::min(index, pictureLength - 1);
    return result;
}

std::vector<PictureScaler::Four> PictureScaler::foursOf(const std::vector<int>& columns, int pictureWidth) {
    std::vector<Four> fours;
    // An empty result sends drawPart down the plain lookup path; a row narrower than 16 bytes
    // cannot take a 16-byte load.
    if (!canShuffle() || pictureWidth < 16) return fours;
    fours.resize(columns.size() / 4);
    for (std::size_t i = 0; i < fours.size(); ++i) {
        // 16 bytes read from `first` stay within the picture's row.
        const int first = std::min(columns[4 * i], pictureWidth - 16);
        Four& four = fours[i];
        bool near = true;
        for (std::size_t j = 0; j < 4; ++j) {
            const int at = columns[4 * i + j] - first;
            // Zoomed far out, four columns can span more than 16 bytes; such a four is marked -1
            // and converted by the table.
            near = near && at >= 0 && at < 16;
            // Blue, green and red are the grey byte; the alpha byte zero, then set.
            four.shuffle[4 * j] = four.shuffle[4 * j + 1] = four.shuffle[4 * j + 2] = std::uint8_t(at & 15);
            four.shuffle[4 * j + 3] = 0x80;
        }
        four.first = near ? first : -1;
    }
    return fours;
}

bool PictureScaler::draw(QImage& target, const QImage& picture, const QRectF& from) {
    if (target.format() != QImage::Format_RGB32 || target.isNull()) return false;
    if (picture.format() != QImage::Format_Grayscale8 || picture.isNull()) return false;
    // bits() detaches a target shared with a stored copy, once.
    return drawPart(target.bits(), target.bytesPerLine(), target.size(), target.rect(), picture, from);
}

bool PictureScaler::drawPart(uchar* origin, qsizetype stride, QSize size, const QRect& part,
                             const QImage& picture, const QRectF& from) {
    if (picture.format() != QImage::Format_Grayscale8 || picture.isNull() || size.isEmpty()) return false;
    // The cached samples hold while these three inputs match; a new zoom or source rectangle
    // rebuilds them, at the cost of four small Qt paints.
    if (picture.size() != pictureSize_ || size != targetSize_ || from != from_) {
        // Each axis on its own: nearest-neighbour scaling keeps them apart.
        columns_ = samples(Qt::Horizontal, picture.width(), from.x(), from.width(), size.width());
        rows_ = samples(Qt::Vertical, picture.height(), from.y(), from.height(), size.height());
        fours_ = foursOf(columns_, picture.width());
        allNear_ =
            std::all_of(fours_.begin(), fours_.end(), [](const Four& four) { return four.first >= 0; });
        pictureSize_ = picture.size();
        targetSize_ = size;
        from_ = from;
    }
    // Only pixels inside both the part and the target are written; an empty intersection still
    // counts as success.
    const QRect drawn = part & QRect(QPoint(0, 0), size);
    if (drawn.isEmpty()) return true;
    const auto& table = greyToRgb();
    const int left = drawn.left(), right = drawn.right() + 1;
    const int* column = columns_.data();
    const auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(origin + y * stride); };
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        std::uint32_t* out = row(y);
        // Rows are compared only from the second drawn row on, since the row above the part was
        // not written in this call.
        if (y > drawn.top() &&
            rows_[std::size_t(y)] == rows_[std::size_t(y) - 1]) {  // zoomed in: a row shown again
            std::memcpy(out + left, row(y - 1) + left, std::size_t(right - left) * sizeof(std::uint32_t));
            continue;
        }
        const uchar* in = picture.constScanLine(rows_[std::size_t(y)]);
        int x = left;
#ifdef VT_SHUFFLE_FOURS
        if (!fours_.empty()) {
            // Lead-in pixels go through the table until x is a multiple of 4, where the fours of
            // fours_ begin.
            for (; x < right && x % 4 != 0; ++x) out[x] = table[in[column[x]]];
            // Example: left 3, right 18. Pixel 3 goes by the table, fours 1..3 cover pixels 4..15,
            // and pixels 16 and 17 fall to the plain loops.
            const int lastFour = right / 4;  // fours from x / 4 on lie wholly in the part up to here
            if (allNear_) shuffleFours(fours_.data(), x / 4, lastFour, in, out);
            // Without allNear_, runs of shuffleable fours go to shuffleFours, and each far four
            // between runs is converted by the table.
            for (int i = allNear_ ? lastFour : x / 4; i < lastFour;) {
                int end = i;
                while (end < lastFour && fours_[std::size_t(end)].first >= 0) ++end;
                shuffleFours(fours_.data(), i, end, in, out);
                if (end == lastFour) break;
                // A four whose columns lie too far apart for one shuffle.
                for (int k = 4 * end; k < 4 * end + 4; ++k) out[k] = table[in[column[k]]];
                i = end + 1;
            }
            x = std::max(x, lastFour * 4);
        }
#endif
        for (; x + 4 <= right; x += 4) {
            const std::uint32_t a = table[in[column[x]]], b = table[in[column[x + 1]]];
            const std::uint32_t c = table[in[column[x + 2]]], d = table[in[column[x + 3]]];
            out[x] = a;
            out[x + 1] = b;
            out[x + 2] = c;
            out[x + 3] = d;
        }
        for (; x < right; ++x) out[x] = table[in[column[x]]];
    }
    return true;
}

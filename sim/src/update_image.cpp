/*
 * Builds and checks software update images. An image is a mark, then one info line of sensor, size
 * and crc32 elements inside update tags, a newline, and the software bytes. updateImageInfo
 * derives the size in decimal and the CRC-32 as eight upper-case hex digits, and updateImage
 * writes the image. checkUpdateImage parses the info line and compares sensor type, size and CRC
 * against the bytes that follow. It returns 0 or the code of the first check that fails.
 */
#include "sim/update_image.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>

namespace vt::sim {

namespace {

constexpr std::size_t kLongestInfoLine = 4096;
constexpr std::string_view kOpen = "<update>";
constexpr std::string_view kClose = "</update>";

std::string element(std::string_view name, const std::string& text) {
    // An empty value leaves its element out, so the parsed field is empty.
    if (text.empty()) return {};
    return "<" + std::string(name) + ">" + text + "</" + std::string(name) + ">";
}

// The information of "<update><name>text</name>...</update>"; nothing when
// the line is not of that form or names an element twice. Elements of other
// names are passed over.
std::optional<UpdateImageInfo> parseInfo(std::string_view line) {
    if (line.size() < kOpen.size() + kClose.size() || line.substr(0, kOpen.size()) != kOpen ||
        line.substr(line.size() - kClose.size()) != kClose)
        return std::nullopt;
    std::string_view rest = line.substr(kOpen.size(), line.size() - kOpen.size() - kClose.size());
    std::set<std::string, std::less<>> seen;
    UpdateImageInfo info;
    while (!rest.empty()) {
        // Text between elements, even a space, makes the line unparsed.
        if (rest.front() != '<') return std::nullopt;
        const std::size_t nameEnd = rest.find('>');
        if (nameEnd == std::string_view::npos || nameEnd == 1) return std::nullopt;
        const std::string name(rest.substr(1, nameEnd - 1));
        if (!std::all_of(name.begin(), name.end(),
                         [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
            return std::nullopt;
        rest.remove_prefix(nameEnd + 1);
        const std::string closing = "</" + name + ">";
        // Element text runs to the first '<', so it can hold neither a '<' nor nested elements.
        const std::size_t textEnd = rest.find('<');
        if (textEnd == std::string_view::npos || rest.substr(textEnd, closing.size()) != closing)
            return std::nullopt;
        // A duplicate is refused even for names that are otherwise passed over.
        if (!seen.insert(name).second) return std::nullopt;
        const std::string text(rest.substr(0, textEnd));
        if (name == "sensor") info.sensor = text;
        if (name == "size") info.size = text;
        if (name == "crc32") info.crc32 = text;
        rest.remove_prefix(textEnd + closing.size());
    }
    return info;
}

template <class T>
std::optional<T> number(std::string_view text, int base) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be digits of the base: from_chars takes no '+' sign or spaces, so "+5"
    // or "5 " give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::uint32_t crc32Of(const unsigned char* bytes, std::size_t size) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GB a call.
    while (size > 0) {
        // Pieces of 1 GiB keep each length within zlib's uInt.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = ::crc32(crc, bytes, piece);
        bytes += piece;
        size -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

UpdateImageInfo updateImageInfo(std::string_view software) {
    char crc[9];
    const auto value = crc32Of(reinterpret_cast<const unsigned char*>(software.data()), software.size());
    // Nine bytes hold eight hex digits and the terminating zero.
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(value));
    // Example: 1234 bytes of software give the size "1234".
    return {std::string(kUpdateSensorType), std::to_string(software.size()), crc};
}

std::string updateImage(const UpdateImageInfo& info, std::string_view software) {
    std::string image(kUpdateImageMark);
    image += kOpen;
    image += element("sensor", info.sensor) + element("size", info.size) + element("crc32", info.crc32);
    image += kClose;
    image += '\n';
    image += software;
    return image;
}

int checkUpdateImage(const unsigned char* image, std::size_t size, std::string_view sensorType) {
    const std::string_view whole(reinterpret_cast<const char*>(image), size);
    if (whole.substr(0, kUpdateImageMark.size()) != kUpdateImageMark) return kUpdateNotAnImage;
    const std::string_view after = whole.substr(kUpdateImageMark.size());
    // The info line must end within 4096 bytes after the mark, so a missing newline does not lead
    // to a scan of the whole image.
    const std::size_t lineEnd = after.substr(0, kLongestInfoLine).find('\n');
    if (lineEnd == std::string_view::npos) return kUpdateInfoNotParsed;
    const auto info = parseInfo(after.substr(0, lineEnd));
    if (!info) return kUpdateInfoNotParsed;
    // Checks run in the order sensor, size, CRC, and the first failure is the code returned.
    if (info->sensor != sensorType) return kUpdateOtherSensor;
    const std::string_view software = after.substr(lineEnd + 1);
    const auto named = number<std::uint64_t>(info->size, 10);
    if (!named) return kUpdateNoSize;
    if (*named != software.size()) return kUpdateSizeWrong;
    // The CRC must be exactly eight hex digits, in either case. A shorter value such as "1A2B"
    // gives kUpdateNoCrc.
    const auto crc = info->crc32.size() == 8 ? number<std::uint32_t>(info->crc32, 16) : std::nullopt;
    if (!crc) return kUpdateNoCrc;
    const auto actual = crc32Of(reinterpret_cast<const unsigned char*>(software.data()), software.size());
    return *crc == actual ? 0 : kUpdateCrcWrong;
}

}  // namespace vt::sim

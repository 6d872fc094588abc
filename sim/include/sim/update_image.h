// The simulated sensor's software image and the checks it makes before it
// takes one (docs/lock-update.md, "The simulator's update image"):
//
//   "VTSWU1\n"                                     the form's mark
//   "<update><sensor>K7M-2D</sensor><size>N</size><crc32>XXXXXXXX</crc32></update>\n"
//   N bytes of software
//
// The information line names the sensor type the software is for, the
// software's size in bytes (decimal) and its CRC32 (eight hexadecimal
// digits, the zlib/IEEE polynomial). A refused image answers the update
// library's codes: 6 no such image, 7 its information does not parse,
// 11 no CRC32 to check against, 12 the CRC32 differs, 13 no size, 14 the
// size differs, 15 another sensor type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt::sim {

inline constexpr std::string_view kUpdateImageMark = "VTSWU1\n";
// The sensor type the simulated sensor's software is made for.
inline constexpr std::string_view kUpdateSensorType = "K7M-2D";

// The refusals, as libbrimsol names them.
inline constexpr int kUpdateNotAnImage = 6;
inline constexpr int kUpdateInfoNotParsed = 7;
inline constexpr int kUpdateNoCrc = 11;
inline constexpr int kUpdateCrcWrong = 12;
inline constexpr int kUpdateNoSize = 13;
inline constexpr int kUpdateSizeWrong = 14;
inline constexpr int kUpdateOtherSensor = 15;

// The texts of the information line; an empty one leaves its element out.
struct UpdateImageInfo {
    std::string sensor;
    std::string size;
    std::string crc32;
};

std::uint32_t crc32Of(const unsigned char* bytes, std::size_t size);
// The right information for `software` on the simulated sensor.
UpdateImageInfo updateImageInfo(std::string_view software);
// The image: mark, information line, software.
std::string updateImage(const UpdateImageInfo& info, std::string_view software);
inline std::string updateImage(std::string_view software) {
    return updateImage(updateImageInfo(software), software);
}

// 0 when the sensor of type `sensorType` takes the image, else its refusal.
int checkUpdateImage(const unsigned char* image, std::size_t size, std::string_view sensorType);

}  // namespace vt::sim

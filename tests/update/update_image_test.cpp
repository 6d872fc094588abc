// The simulated sensor judges the image libbrimsol sends it as a sensor
// does: each image that fails one of its checks is answered with that
// check's code and its text, whatever result the sensor would give a good one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brimsol/brimsol.h"
#include "loopback_address.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"

namespace {

using vt::sim::UpdateImageInfo;

// Bytes with every value, so a check that reads text stops nowhere.
std::string software(std::size_t n) {
    std::string bytes(n, '\0');
    // 151 is odd, so every 256 consecutive bytes hold each value once: byte 0 is 3, byte 1 is 154.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 151 + 3) & 0xFF);
    return bytes;
}

// The information is built for the real body and only the case's change is applied, so exactly one
// field is wrong while the rest still match.
std::string withInfo(const std::function<void(UpdateImageInfo&)>& change, const std::string& body) {
    UpdateImageInfo info = vt::sim::updateImageInfo(body);
    change(info);
    return vt::sim::updateImage(info, body);
}

// code 0 means the image passes every check; text is the expected Brimsol_strerror text of a
// refusal.
struct Case {
    const char* what;
    std::string image;
    int code;
    const char* text;
};

std::vector<Case> cases() {
    const std::string body = software(70000);
    std::string cut = vt::sim::updateImage(body);
    // Dropping the last 100 software bytes leaves the announced size larger than what follows it.
    cut.resize(cut.size() - 100);
    std::string flipped = vt::sim::updateImage(body);
    // Flipping the lowest bit of the last byte keeps the size right, so only the CRC32 check
    // fails.
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 0x01);
    // The mark and an open element followed by 5000 bytes with no newline: the information never
    // ends, so parsing fails.
    std::string noLineEnd = std::string(vt::sim::kUpdateImageMark) + "<update><size>3</size>";
    noLineEnd += std::string(5000, 'x');
    return {
        {"a good image", vt::sim::updateImage(body), 0, "No error"},
        {"an empty software", vt::sim::updateImage(""), 0, "No error"},
        {"random bytes", body, 6, "Update file not valid"},
        {"a picture renamed", "BM\x36\x10\x0e" + body, 6, "Update file not valid"},
        {"the mark alone, no line end", noLineEnd, 7, "Failure parsing the XML information"},
        {"information not closed", std::string(vt::sim::kUpdateImageMark) + "<update><size>3</size>\nabc", 7,
         "Failure parsing the XML information"},
        {"an element twice",
         std::string(vt::sim::kUpdateImageMark) + "<update><size>3</size><size>3</size></update>\nabc", 7,
         "Failure parsing the XML information"},
        {"no size", withInfo([](UpdateImageInfo& i) { i.size.clear(); }, body), 13,
         "Could not read image file size information"},
        {"a size that is no number", withInfo([](UpdateImageInfo& i) { i.size = "7O000"; }, body), 13,
         "Could not read image file size information"},
        {"cut short", cut, 14, "Update defined image file size is not correct"},
        {"no CRC32", withInfo([](UpdateImageInfo& i) { i.crc32.clear(); }, body), 11,
         "Could not calculate the CRC32 of the image file"},
        {"a CRC32 of seven digits", withInfo([](UpdateImageInfo& i) { i.crc32.pop_back(); }, body), 11,
         "Could not calculate the CRC32 of the image file"},
        {"one bit changed", flipped, 12, "Update defined CRC32 value is not correct"},
        {"another sensor type", withInfo([](UpdateImageInfo& i) { i.sensor = "K5-1D"; }, body), 15,
         "Update file is not valid for this sensor type"},
        {"no sensor type", withInfo([](UpdateImageInfo& i) { i.sensor.clear(); }, body), 15,
         "Update file is not valid for this sensor type"},
    };
}

TEST(UpdateImage, TheSensorAnswersEachFailedCheckWithItsCode) {
    vt::test::TempDir dir;
    vt::sim::UpdateMethods methods;
    // What a good image gets: a refusal must not be mistaken for it.
    methods.setResult(8);
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    methods.install(server);
    ASSERT_TRUE(server.start()) << server.error();
    // One server and one file name serve every case; the file is written again for each.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const auto file = dir.write("image.swu", c.image);
        ASSERT_EQ(Brimsol_setfilename(file.c_str()), BRIMSOL_OK);
        const int got = Brimsol_update(server.address().c_str(), server.port());
        // A passing image gets the server's 8; a refused one must get its check's code instead.
        EXPECT_EQ(got, c.code == 0 ? 8 : c.code);
        if (c.code == 0) continue;
        char text[80] = {};
        Brimsol_strerror(got, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        // A refusal comes back as an answer, so it must not be counted as a lost connection.
        EXPECT_EQ(Brimsol_lostconnection(), 0) << "a refusal is an answer";
    }
    // Across all cases, none of the updates made the call the library sends after a failed image.
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 0u);
}

// The form a test or the benchmark builds is the documented one.
TEST(UpdateImage, BuiltImageIsMarkInformationLineAndSoftware) {
    const std::string image = vt::sim::updateImage("123456789");
    // The information line carries the sensor, the size 9 and the CRC32 of the nine digits,
    // CBF43926, the standard CRC-32 check value.
    EXPECT_EQ(image,
              "VTSWU1\n<update><sensor>K7M-2D</sensor><size>9</size><crc32>CBF43926</crc32></update>\n"
              "123456789");
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    EXPECT_EQ(vt::sim::checkUpdateImage(bytes, image.size(), "K7M-2D"), 0);
    // The same image checked against another sensor type is refused with kUpdateOtherSensor.
    EXPECT_EQ(vt::sim::checkUpdateImage(bytes, image.size(), "K7M-1D"), vt::sim::kUpdateOtherSensor);
}

}  // namespace

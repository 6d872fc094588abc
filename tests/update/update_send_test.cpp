// The update against the simulated sensor: the image on the wire, the
// sensor's result, and a sensor that drops the call.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "brimsol/brimsol.h"
#include "image_file.h"
#include "loopback_address.h"
#include "sensor_update.h"
#include "short_update_deadline.h"
#include "sim/method_faults.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"
#include "text/text_codecs.h"

namespace {

using namespace std::chrono_literals;
using XmlRpc::XmlRpcValue;

std::u16string wide(const std::filesystem::path& path) {
    std::u16string out;
    Utf8ToUtf16String(out, path.string());
    return out;
}

// Every byte value, in an order no simple encoder bug keeps.
std::string imageBytes(std::size_t n) {
    std::mt19937 random(12345);
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The software an image the sensor received carries (after its information line).
std::string text(const XmlRpcValue::BinaryData& bytes) {
    const std::string image(bytes.begin(), bytes.end());
    return image.substr(image.find('\n', vt::sim::kUpdateImageMark.size()) + 1);
}

// The library keeps both names until an update has made its call, also
// between tests of one process: make one such update.
void forgetNames() {
    vt::test::TempDir dir;
    const auto file = dir.write("forget.swu", vt::sim::updateImage("x"));
    vt::sim::UpdateMethods methods;
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    methods.install(server);
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_EQ(Brimsol_setfilename(file.c_str()), BRIMSOL_OK);
    ASSERT_EQ(Brimsol_setfilenameW(wide(file).c_str()), BRIMSOL_OK);
    ASSERT_EQ(Brimsol_update(server.address().c_str(), server.port()), BRIMSOL_OK);
}

class Update : public ::testing::Test {
protected:
    void SetUp() override {
        forgetNames();
        methods.install(server);
        ASSERT_TRUE(server.start()) << server.error();
    }

    int update() { return Brimsol_update(server.address().c_str(), server.port()); }
    // The sensor takes an update's request `bytes` at a time, `pause` apart.
    void takeSlowly(std::size_t bytes, std::chrono::milliseconds pause) {
        vt::sim::MethodFaults slow;
        slow.readBytes = bytes;
        slow.readPause = pause;
        server.setFaults("xmlSWU", slow);
    }
    // The calls that arrived after "xmlSWU" (none while it ran: the sensor
    // takes one call at a time, and the update asks nothing beside it).
    std::vector<std::string> callsAfterTheImage() {
        std::vector<std::string> after;
        bool image = false;
        for (const auto& call : server.calls()) {
            if (image) after.push_back(call.method);
            image = image || call.method == "xmlSWU";
        }
        return after;
    }
    // A software image of the sensor's form carrying `software`.
    std::filesystem::path image(const std::string& name, const std::string& software) {
        return dir.write(name, vt::sim::updateImage(software));
    }

    vt::test::TempDir dir;
    vt::sim::UpdateMethods methods;
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
};

TEST_F(Update, WithoutAFileNameGivesThreeAndMakesNoConnection) {
    EXPECT_EQ(update(), BRIMSOL_NO_FILE_NAME);
    EXPECT_EQ(server.connectionsAccepted(), 0u);
}

TEST_F(Update, FiveMegabyteImageArrivesByteForByteInOneCall) {
    const std::string bytes = imageBytes(5 * 1024 * 1024);
    ASSERT_EQ(Brimsol_setfilename(image("big.swu", bytes).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_OK);

    const auto images = methods.images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(text(images[0]) == bytes)
        << "the image changed on the way (" << images[0].size() << " bytes)";
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 0u);
    EXPECT_EQ(update(), BRIMSOL_NO_FILE_NAME) << "the names are cleared after the call";
}

// An image of exactly `total` bytes in the sensor's form (its information
// line grows with the digits of the software's size); empty when none is.
std::string imageOfSize(std::size_t total) {
    std::size_t software = total - vt::sim::updateImage("").size();
    for (int tries = 0; tries < 4; ++tries) {
        std::string image = vt::sim::updateImage(imageBytes(software));
        if (image.size() == total) return image;
        software = software + total - image.size();
    }
    return {};
}

// The image goes out a piece at a time as it is read: around the pieces'
// edges the wire must carry the text of the image written whole (line
// breaks included), and the sensor the image byte for byte.
class ImageOnTheWire : public Update, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ImageOnTheWire, IsTheImageWrittenWhole) {
    const std::string bytes = imageOfSize(GetParam());
    ASSERT_EQ(bytes.size(), GetParam());
    ASSERT_EQ(Brimsol_setfilename(dir.write("edge.swu", bytes).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_OK) << "the sensor's checks took it whole";

    const auto images = methods.images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(std::string(images[0].begin(), images[0].end()) == bytes);
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::string& raw = calls[0].raw;
    const std::size_t begin = raw.find("<base64>") + 8;
    const std::size_t end = raw.find("</base64>");
    ASSERT_LT(begin, end) << raw.substr(0, 400);
    std::string whole;
    XmlRpcValue::appendBase64(whole, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(raw.compare(begin, end - begin, whole) == 0)
        << "the text differs from the image written whole";
}

INSTANTIATE_TEST_SUITE_P(PieceEdges, ImageOnTheWire,
                         ::testing::Values(brimsol::ImagePieces::kBytes - 1, brimsol::ImagePieces::kBytes,
                                           brimsol::ImagePieces::kBytes + 1,
                                           3 * brimsol::ImagePieces::kBytes + 2),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

// A server that closes the connection without an answer gets the call once
// more on a fresh connection: the image again from its first byte.
// A connection closed once the image went out may have carried it to the
// sensor: the image is not sent again (a second one would start a second
// update), and the sensor is told as after any broken call.
TEST_F(Update, AnImageClosedWithoutAnswerIsNotSentAgain) {
    vt::sim::MethodFaults closed;
    closed.closeWithoutReply = true;
    closed.times = 1;
    server.setFaults("xmlSWU", closed);
    const std::string bytes = imageBytes(3 * brimsol::ImagePieces::kBytes + 5);
    ASSERT_EQ(Brimsol_setfilename(image("again.swu", bytes).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_SEND_FAILED);
    EXPECT_EQ(Brimsol_lostconnection(), 1);
    EXPECT_EQ(server.countCalls("xmlSWU"), 1u) << "sent again";
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 1u);
}

struct ChangeCase {
    const char* name;
    std::size_t holds;      // bytes the file holds when it is read
    std::size_t announced;  // its size when it was opened
};

class FileChangedOnTheWay : public Update, public ::testing::WithParamInterface<ChangeCase> {};

// A file that shrinks or grows while it is sent: its request is cut before
// its end, so the sensor never has a whole request to take, and is told as
// after any broken call; the result says the file is at fault, not the link.
TEST_P(FileChangedOnTheWay, IsCutOffAndGivesTwo) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string bytes = imageBytes(GetParam().holds);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    brimsol::ImageFile image(file, GetParam().announced);
    brimsol::ImagePieces pieces;
    brimsol::UpdateClient client(server.address().c_str(), server.port(), "/RPC2");
    bool lost = true;
    EXPECT_EQ(brimsol::sendImage(client, image, pieces, lost), BRIMSOL_FILE_SIZE);
    EXPECT_FALSE(lost);
    EXPECT_EQ(server.countCalls("xmlSWU"), 0u) << "no whole request arrived";
    EXPECT_TRUE(methods.images().empty());
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, FileChangedOnTheWay,
                         ::testing::Values(ChangeCase{"EndsSooner", 3 * brimsol::ImagePieces::kBytes,
                                                      4 * brimsol::ImagePieces::kBytes},
                                           ChangeCase{"GoesOn", 2 * brimsol::ImagePieces::kBytes + 1,
                                                      2 * brimsol::ImagePieces::kBytes}),
                         [](const auto& info) { return std::string(info.param.name); });

class SensorResult : public Update, public ::testing::WithParamInterface<int> {};

TEST_P(SensorResult, PassesThroughUnchanged) {
    methods.setResult(GetParam());
    ASSERT_EQ(Brimsol_setfilename(image("small.swu", "image").c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), GetParam());
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 0u);
    EXPECT_EQ(Brimsol_lostconnection(), 0) << "the sensor answered";
}

// 5 among them: the sensor's own result of that number is no lost connection.
INSTANTIATE_TEST_SUITE_P(Codes, SensorResult, ::testing::Values(0, 4, 5, 8, 15, 16, -4),
                         [](const auto& info) {
                             return (info.param < 0 ? "Minus" : "") + std::to_string(std::abs(info.param));
                         });

TEST_F(Update, DroppedCallIsFollowedByAfterUpdateASecondLaterAndGivesFive) {
    methods.setDropMidCall(true);
    ASSERT_EQ(Brimsol_setfilename(image("big.swu", imageBytes(5 * 1024 * 1024)).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_SEND_FAILED);
    EXPECT_EQ(Brimsol_lostconnection(), 1);

    EXPECT_TRUE(methods.images().empty());
    const auto calls = server.calls();
    ASSERT_GE(calls.size(), 2u);
    const auto& after = calls.back();
    const auto& dropped = calls[calls.size() - 2];
    EXPECT_EQ(after.method, "xmlAfterSWU");
    EXPECT_EQ(after.params.size(), 0);
    ASSERT_EQ(dropped.method, "xmlSWU");
    EXPECT_FALSE(dropped.complete);
    const auto gap = after.received - dropped.received;
    EXPECT_GE(gap, 990ms);
    EXPECT_LT(gap, 30s);  // against a hang only
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 1u);
    EXPECT_EQ(update(), BRIMSOL_NO_FILE_NAME) << "the names are cleared after a failed call too";
}

// A sensor that writes its flash for 20 s after it took the image, saying
// nothing meanwhile: the update waits for its answer and gives the result as
// the sensor gave it. Nothing else is asked while "xmlSWU" is out (a probe
// beside it waited behind it, cut it after two rounds and sent
// "xmlAfterSWU" to a sensor that went on to finish the update).
TEST_F(Update, ASensorWritingItsFlashTwentySecondsIsWaitedForAndAskedNothingElse) {
    server.setFaults("xmlSWU", vt::sim::MethodFaults{.delay = 20s});
    methods.setResult(4);
    ASSERT_EQ(Brimsol_setfilename(image("flash.swu", imageBytes(300000)).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), 4);
    EXPECT_EQ(Brimsol_lostconnection(), 0);
    EXPECT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(server.countCalls("xmlSWU"), 1u);
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), 0u);
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 0u);
    EXPECT_TRUE(server.arrivedWhileAnswering("xmlSWU").empty()) << "asked beside the update";
    EXPECT_EQ(server.calls().size(), 1u);
}

// A sensor that takes the image and never answers: the update's deadline
// (15 minutes, shortened here) ends it as a lost connection, and only then
// does "xmlAfterSWU" go, bounded to a few seconds.
TEST_F(Update, ASensorSilentAfterTheImageIsWaitedForUntilTheUpdatesDeadline) {
    server.setFaults("xmlSWU", vt::sim::MethodFaults{.silence = true});
    constexpr double kDeadline = 2.0;
    const vt::test::ShortUpdateDeadline shortened(kDeadline);
    ASSERT_EQ(Brimsol_setfilename(image("silent.swu", "image").c_str()), BRIMSOL_OK);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(update(), BRIMSOL_SEND_FAILED);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::duration<double>(kDeadline));
    EXPECT_EQ(Brimsol_lostconnection(), 1);
    EXPECT_EQ(server.countCalls("xmlSWU"), 1u);
    EXPECT_EQ(callsAfterTheImage(), std::vector<std::string>{"xmlAfterSWU"});
    // The silent call ends on the sensor's side only when it sees the close,
    // which may come after "xmlAfterSWU" arrived; what matters is that the
    // question went out once the update had stopped waiting.
    const auto calls = server.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_GE(calls.back().received, begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<double>(kDeadline)))
        << "asked beside the update";
}

// A sensor on a slow link takes the image for seconds: its bytes are never
// cut while they flow, and nothing else is asked meanwhile.
TEST_F(Update, ASensorTakingTheImageSlowlyIsWaitedFor) {
    takeSlowly(32 * 1024, 100ms);
    // About 3 MB at 320 KB/s.
    ASSERT_EQ(Brimsol_setfilename(image("slow.swu", imageBytes(3 * 1024 * 1024)).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_OK);
    EXPECT_EQ(Brimsol_lostconnection(), 0);
    EXPECT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(server.calls().size(), 1u) << "asked beside the update";
    EXPECT_TRUE(server.arrivedWhileAnswering("xmlSWU").empty());
}

// A sensor that stops taking the image half-way: the socket stays full, and
// the update's deadline (shortened here) ends the call as a lost connection,
// followed by "xmlAfterSWU".
TEST_F(Update, ASensorThatStopsTakingTheImageEndsAtTheUpdatesDeadline) {
    takeSlowly(64 * 1024, 60s);
    const vt::test::ShortUpdateDeadline shortened(2.0);
    ASSERT_EQ(Brimsol_setfilename(image("stalled.swu", imageBytes(8 * 1024 * 1024)).c_str()), BRIMSOL_OK);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(update(), BRIMSOL_SEND_FAILED);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 30s) << "against a hang only";
    EXPECT_EQ(Brimsol_lostconnection(), 1);
    EXPECT_TRUE(methods.images().empty());
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), 0u);
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 1u);
}

// Replies the library cannot read are a failed call, never an exception.
class UnreadableReply : public Update, public ::testing::WithParamInterface<std::string> {};

TEST_P(UnreadableReply, CountsAsAFailedCall) {
    if (GetParam() == "fault") {
        vt::sim::MethodFaults fault;
        fault.fault = true;
        server.setFaults("xmlSWU", fault);
    } else {
        const std::string kind = GetParam();
        server.setMethod("xmlSWU", [kind](const XmlRpcValue&) {
            XmlRpcValue reply;
            if (kind == "text") reply[0] = "0";
            if (kind == "empty") reply.setSize(0);
            if (kind == "scalar") reply = 0;
            return reply;
        });
    }
    ASSERT_EQ(Brimsol_setfilename(image("small.swu", "image").c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_SEND_FAILED);
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 1u);
    EXPECT_EQ(Brimsol_lostconnection(), 0) << "the sensor answered, if unreadably";
}

INSTANTIATE_TEST_SUITE_P(Replies, UnreadableReply, ::testing::Values("fault", "text", "empty", "scalar"),
                         [](const auto& info) { return info.param; });

TEST_F(Update, WideNameIsPreferredAndBothAreCleared) {
    ASSERT_EQ(Brimsol_setfilename(image("narrow.swu", "narrow").c_str()), BRIMSOL_OK);
    ASSERT_EQ(Brimsol_setfilenameW(wide(image("wide-\xC3\xA4.swu", "wide")).c_str()), BRIMSOL_OK);
    EXPECT_EQ(update(), BRIMSOL_OK);
    ASSERT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(text(methods.images()[0]), "wide");
    EXPECT_EQ(update(), BRIMSOL_NO_FILE_NAME);
}

TEST_F(Update, RefusedNameKeepsTheOneBefore) {
    ASSERT_EQ(Brimsol_setfilename(image("first.swu", "first").c_str()), BRIMSOL_OK);
    EXPECT_EQ(Brimsol_setfilename((dir.path() / "missing.swu").c_str()), BRIMSOL_FILE_NOT_FOUND);
    EXPECT_EQ(Brimsol_setfilename(std::string(600, 'n').c_str()), BRIMSOL_NO_FILE_NAME);
    EXPECT_EQ(update(), BRIMSOL_OK);
    ASSERT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(text(methods.images()[0]), "first");
}

TEST_F(Update, FileGoneOrEmptiedBeforeTheUpdateIsNotSentAndTheNameStays) {
    const auto file = image("gone.swu", "image");
    ASSERT_EQ(Brimsol_setfilename(file.c_str()), BRIMSOL_OK);
    std::filesystem::remove(file);
    EXPECT_EQ(update(), BRIMSOL_FILE_NOT_FOUND);
    dir.write("gone.swu", "");
    EXPECT_EQ(update(), BRIMSOL_FILE_SIZE);
    EXPECT_EQ(server.connectionsAccepted(), 0u);

    image("gone.swu", "again");
    EXPECT_EQ(update(), BRIMSOL_OK);
    ASSERT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(text(methods.images()[0]), "again");
}

TEST_F(Update, NoClientWithoutHostOrPort) {
    ASSERT_EQ(Brimsol_setfilename(image("small.swu", "image").c_str()), BRIMSOL_OK);
    EXPECT_EQ(Brimsol_update(nullptr, server.port()), BRIMSOL_NO_CLIENT);
    EXPECT_EQ(Brimsol_update("", server.port()), BRIMSOL_NO_CLIENT);
    EXPECT_EQ(Brimsol_update(server.address().c_str(), 0), BRIMSOL_NO_CLIENT);
    EXPECT_EQ(Brimsol_update(server.address().c_str(), 65536), BRIMSOL_NO_CLIENT);
    EXPECT_EQ(server.connectionsAccepted(), 0u);
    EXPECT_EQ(update(), BRIMSOL_OK) << "the name stayed";
}

// A connect that fails before it starts (here a port no socket has; a host
// name that does not resolve is another) closes the socket while the client
// holds its own lock: the call must fail, not wait for itself.
TEST_F(Update, AConnectThatFailsAtOnceFailsTheCall) {
    auto ended = std::make_shared<std::promise<bool>>();
    std::future<bool> result = ended->get_future();
    const std::string address = server.address();
    // Detached, so that a client that waits for itself fails the test instead of hanging it.
    std::thread([ended, address] {
        brimsol::UpdateClient client(address.c_str(), 65536, "/RPC2");
        XmlRpcValue reply;
        ended->set_value(client.execute("xmlAfterSWU", XmlRpcValue(), reply, 5.0));
    }).detach();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready) << "the call waits for itself";
    EXPECT_FALSE(result.get());
    EXPECT_EQ(server.connectionsAccepted(), 0u);
}

TEST_F(Update, SensorThatIsNotThereGivesFive) {
    ASSERT_EQ(Brimsol_setfilename(image("small.swu", "image").c_str()), BRIMSOL_OK);
    const std::string address = server.address();
    const int port = server.port();
    server.stop();
    EXPECT_EQ(Brimsol_update(address.c_str(), port), BRIMSOL_SEND_FAILED);
    EXPECT_EQ(Brimsol_lostconnection(), 1);
    // Each update answers for itself, and only for the thread that ran it.
    std::thread([] { EXPECT_EQ(Brimsol_lostconnection(), 0); }).join();
    EXPECT_EQ(Brimsol_update(nullptr, port), BRIMSOL_NO_FILE_NAME);
    EXPECT_EQ(Brimsol_lostconnection(), 0);
}

}  // namespace

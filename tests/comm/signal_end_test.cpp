// A program ended by a signal while the sensor has stopped reading its
// upload (a child process: the upload program, set up for the signals as the
// desktop program is): it ends at once, and when the sensor reads on it
// meets a reset, not the rest of the upload. Ended without that, the kernel
// closed the connection gracefully and sent what it held: the sensor read the
// whole request and stored the configuration after the program was gone.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "dravik_fixture.h"
#include "eventually.h"
#include "sim/config_file_methods.h"
#include "temp_dir.h"

using namespace std::chrono_literals;

namespace {

struct EndSignal {
    const char* name;
    int signal;
};
void PrintTo(const EndSignal& s, std::ostream* os) {
    *os << s.name;
}

class SignalMidUpload : public vt::test::DravikFixture, public ::testing::WithParamInterface<EndSignal> {
protected:
    void SetUp() override {
        vt::sim::ServerLimits limits;
        // The sensor's small buffer: once it stops reading, the rest of the
        // upload waits in the uploading program's kernel.
        limits.receiveBufferBytes = 16 * 1024;
        server.setLimits(limits);
        vt::sim::addConfigFileMethods(server, files);
        vt::test::DravikFixture::SetUp();
    }
    void TearDown() override {
        vt::test::DravikFixture::TearDown();
        server.stop();
    }

    vt::sim::ConfigFileStore files;
    vt::test::TempDir dir;
};

TEST_P(SignalMidUpload, EndsTheProgramAtOnceAndTheUploadNeverReachesTheSensor) {
    const vt::sim::ConfigFileStore::Bytes before{'o', 'l', 'd'};
    files.set(2, before);
    const auto file = dir.path() / "upload.cfg";
    std::ofstream(file, std::ios::binary) << std::string(600 * 1024, 'U');
    constexpr std::size_t kTaken = 300 * 1024;
    // Long enough for the program to be gone before the sensor reads on;
    // far shorter than the upload's own rule.
    constexpr auto kPause = 2s;
    server.setFaults("xmlUploadConfig",
                     vt::sim::MethodFaults{.stopReadingAfter = kTaken, .stopReadingFor = kPause});

    vt::test::ChildProcess program(
        {VT_UPLOAD_CHILD, server.address(), std::to_string(server.port()), file.string()});
    ASSERT_EQ(program.readLine(), "connected");
    // The sensor has stopped reading: the rest of the request is in the program's kernel.
    ASSERT_TRUE(vt::test::eventually([&] { return server.bytesBuffered() >= kTaken; }));
    std::this_thread::sleep_for(100ms);

    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(program.stopWith(GetParam().signal), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, kPause / 2) << "the program did not end at once";
    EXPECT_EQ(program.endSignal(), GetParam().signal);

    // The sensor reads on after its pause, meets the reset and closes.
    ASSERT_TRUE(vt::test::eventually([&] { return server.connectionsOpen() == 0; }));
    EXPECT_EQ(server.countCalls("xmlUploadConfig"), 0u)
        << "the upload reached the sensor after the program ended";
    EXPECT_TRUE(files.get(2) == before) << "the sensor stored the configuration";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalMidUpload,
                         ::testing::Values(EndSignal{"terminate", SIGTERM}, EndSignal{"interrupt", SIGINT},
                                           EndSignal{"hangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

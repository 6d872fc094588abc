// The worker's rows against the simulated sensor, through libdravik: the
// outputs reach the window's members through the reply, every command of
// the table is answered, and a disconnect during a long call ends cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "brimsol/brimsol.h"
#include "core/command_engine.h"
#include "core/command_rows.h"
#include "core/sensor_command.h"
#include "core/sensor_command_post.h"
#include "dravik/dravik.h"
#include "dravik/sensor_commands.h"
#include "recording_target.h"
#include "reply_queue.h"
#include "sim/update_image.h"
#include "simulated_sensor.h"
#include "temp_dir.h"
#include "text/text_codecs.h"

namespace {

using namespace std::chrono_literals;

// Converts UTF-8 text into the UTF-16 form the state's string members hold, so expected values and
// file paths can be built from std::string.
std::u16string Wide(const std::string& text) {
    std::u16string out;
    Utf8ToUtf16String(out, text);
    return out;
}

// Each test gets a fresh simulator and a started engine. The state points at the simulator's call
// server and live-image port, so rows run as they would from the window.
class EngineRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the simulator cannot start, the ASSERT stops the test here, before the engine starts,
        // and reports why.
        ASSERT_TRUE(sensor.Start()) << sensor.error();
        engine.Start();
        state.m_strConnectAddress = Wide(sensor.server.address());
        state.m_nConnectPort = sensor.server.port();
        state.m_nLiveImagePort = sensor.liveImage.port();
    }
    void TearDown() override {
        // The engine is stopped first. Disconnect(nullptr) then runs on the test thread whether or
        // not the test already disconnected.
        engine.Stop();
        Disconnect(nullptr);
    }

    // Posts id as the GUI thread does and handles its reply; the reply's status.
    int Run(int id) {
        // The full round trip: post the row as the GUI thread does, block for its reply, then
        // apply the reply to state.
        PostSensorCommand(state, engine, id);
        return Handle(id);
    }
    int Handle(int id) {
        CommandReply r;
        // The command's name in the message tells which reply never came. The id check matters
        // because every reply arrives through the same queue.
        EXPECT_TRUE(replies.Take(r)) << SensorCommandName(id);
        EXPECT_EQ(r.id, id);
        // Kept so tests can read the reply's own fields, such as image, lockStart and connectKey,
        // after it is applied.
        last = r;
        TakeSensorReply(state, engine, r);
        return last.status;
    }

    // The parameters of the latest call of the method the sensor received.
    XmlRpc::XmlRpcValue Received(const char* method) const {
        // Each matching call overwrites params, so the latest call wins. A method never called
        // yields a default-constructed value.
        XmlRpc::XmlRpcValue params;
        for (const auto& call : sensor.server.calls())
            if (call.method == method) params = call.params;
        return params;
    }
    vt::sim::SensorData Sensor() { return sensor.model.snapshot(); }

    vt::test::SimulatedSensor sensor;
    vt::test::RecordingTarget events;
    vt::test::ReplyQueue replies;
    MainDialogState state;
    CommandReply last;
    // The first callback queues replies for Handle. The second runs the row on the worker, with
    // the recording target's window as the place where notices such as SN_POLL_RESULT_1 are seen.
    // Because it is declared last, the engine is built after, and destroyed before, the members
    // its callbacks use.
    CommandEngine engine{[this](CommandReply&& r) { replies.Push(std::move(r)); },
                         [this](const SensorCommandRequest& r, CommandReply& reply) {
                             RunCommandRow(r, reply, events.window());
                         }};
};

TEST_F(EngineRowsTest, ConnectReadsVersionStateAndGlobalSettings) {
    struct Case {
        const char* version;
        bool extended;
    };
    // Versions 3099 and 3100 sit on either side of where the extended configuration starts. Each
    // pass disconnects, so the next connect starts a new session.
    for (Case c : {Case{"3099", false}, Case{"3100", true}, Case{"4000", true}}) {
        auto id = sensor.identity.identity();
        id.softwareVersion = c.version;
        sensor.identity.setIdentity(id);
        ASSERT_EQ(Run(CMD_CONNECT), 0) << c.version;
        EXPECT_EQ(state.m_strSoftwareVersion, Wide(c.version));
        EXPECT_EQ(state.m_strSensorType, u"K7M-2D Reader");
        EXPECT_EQ(state.m_bExtendedConfig, c.extended) << c.version;
        EXPECT_EQ(state.m_nSensorState, 4);
        EXPECT_FALSE(state.m_SensorGlobals.empty());
        EXPECT_FALSE(state.m_strConnectKey.empty());
        EXPECT_EQ(Run(CMD_DISCONNECT), 0);
    }
}

// The connect starts the lock session on the worker, with the library it
// was posted with, and its reply carries the sensor's lock status; a connect
// that fails starts none.
TEST_F(EngineRowsTest, TheConnectStartsTheLockSessionOnTheWorker) {
    // A lock library that records which thread Start ran on and counts its calls. Start fails with
    // -50 for a port that is not positive. Status always reports 2, which the reply must carry.
    struct WorkerLock : LockLibrary {
        std::thread::id caller;
        int starts = 0, queries = 0;
        int Start(const char*, int port) override {
            caller = std::this_thread::get_id();
            ++starts;
            return port > 0 ? 0 : -50;
        }
        int Restart(const char*, int) override { return 0; }
        int Finish() override { return 0; }
        int Status(int* status) override {
            ++queries;
            *status = 2;
            return 0;
        }
        int Activate(const char*, int) override { return 0; }
        int Deactivate() override { return 0; }
        void Abandon() override {}
    };
    auto lock = std::make_shared<WorkerLock>();
    PostSensorCommand(state, engine, CMD_CONNECT, lock);
    ASSERT_EQ(Handle(CMD_CONNECT), 0);
    ASSERT_TRUE(last.lockStart.has_value());
    EXPECT_TRUE(last.lockStart->answered());
    EXPECT_EQ(last.lockStart->status, 2);
    EXPECT_EQ(lock->queries, 1);
    // Start ran on a thread other than this test's, which shows it ran on the worker.
    EXPECT_NE(lock->caller, std::this_thread::get_id());
    EXPECT_EQ(Run(CMD_DISCONNECT), 0);

    auto id = sensor.identity.identity();
    // The simulator's -107 must come back as the reply status. The starts count staying at 1 shows
    // the failed connect never called Start.
    id.connectStatus = -107;
    sensor.identity.setIdentity(id);
    PostSensorCommand(state, engine, CMD_CONNECT, lock);
    EXPECT_EQ(Handle(CMD_CONNECT), -107);
    EXPECT_FALSE(last.lockStart.has_value());
    EXPECT_EQ(lock->starts, 1);
}

TEST_F(EngineRowsTest, AFailedConnectLeavesTheSensorTextsAsTheyWere) {
    auto id = sensor.identity.identity();
    id.connectStatus = -107;
    sensor.identity.setIdentity(id);
    EXPECT_EQ(Run(CMD_CONNECT), -107);
    // The single-space strings are the state's values from before any connect, and a failed
    // connect keeps them.
    EXPECT_EQ(state.m_strSoftwareVersion, u" ");
    EXPECT_EQ(state.m_strSensorType, u" ");
    EXPECT_FALSE(state.m_bExtendedConfig);
}

TEST_F(EngineRowsTest, TheDisconnectUsesTheKeyTheConnectTook) {
    ASSERT_EQ(Run(CMD_CONNECT), 0);
    EXPECT_EQ(last.connectKey.empty(), false);
    // The sensor hears "xmlDisconnect" only when the key is the connect's own.
    EXPECT_EQ(Run(CMD_DISCONNECT), 0);
    // One call, not zero, shows that the key the connect returned was the one sent.
    EXPECT_EQ(sensor.server.countCalls("xmlDisconnect"), 1u);
}

// Every row of the table is answered by the simulated sensor with success,
// the sensor gets what the members the row reads say, and the outputs land
// in the members named for them.
TEST_F(EngineRowsTest, EveryCommandOfTheTableSucceedsAgainstTheSimulator) {
    // Holds the files written by the download and save rows below.
    vt::test::TempDir dir;
    ASSERT_EQ(Run(CMD_CONNECT), 0);
    EXPECT_EQ(Run(CMD_GET_STATE), 0);
    EXPECT_EQ(state.m_nSensorState, 4);
    // Moving to 3 and back to 4 checks that SET_STATE sends m_nSensorState, and that the model
    // follows in each direction.
    state.m_nSensorState = 3;
    EXPECT_EQ(Run(CMD_SET_STATE), 0);
    EXPECT_EQ(sensor.model.state(), 3);
    state.m_nSensorState = 4;
    EXPECT_EQ(Run(CMD_SET_STATE), 0);
    EXPECT_EQ(sensor.model.state(), 4);
    EXPECT_EQ(Run(CMD_GET_SENSOR_GLOBALS), 0);
    EXPECT_EQ(Run(CMD_SET_SENSOR_GLOBALS), 0);

    // A configuration's life: create, edit, its data, copy, rename, move, activate, delete.
    state.m_nConfigIndex = 0;
    state.m_strConfigName = u"Engine";
    state.m_nGroup = 0;
    state.m_bNameEncoded = true;
    EXPECT_EQ(Run(CMD_CREATE_CONFIG), 0);
    EXPECT_TRUE(Sensor().slots[0].used);
    EXPECT_EQ(Sensor().slots[0].group, 0);
    EXPECT_EQ(Run(CMD_EDIT_CONFIG), 0);
    ASSERT_TRUE(Sensor().editing);
    EXPECT_EQ(Sensor().editing->slot, 0);
    state.m_nConfigId = 0;
    EXPECT_EQ(Run(CMD_GET_CONFIG_DATA), 0);
    // Index 5 is written below, so at least six items must have come back.
    ASSERT_GT(state.m_ConfigData.size(), 5u);
    constexpr int kExposureItem = 5;
    state.m_ConfigData[kExposureItem].intValue = 777;
    EXPECT_EQ(Run(CMD_SET_CONFIG_DATA), 0);
    // The edited value reached slot 0 on the sensor; it is read from the simulator's model, not
    // from state.
    EXPECT_EQ(Sensor().slots[0].data.parameters.configData[kExposureItem].asInt(), 777);
    for (int get : {CMD_GET_ECC200_DATA, CMD_GET_PDF417_DATA, CMD_GET_QRCODE_DATA, CMD_GET_BARCODE_DATA,
                    CMD_GET_AZTEC_DATA, CMD_GET_ECC200_QR_QUALITY, CMD_GET_PDF417_QUALITY}) {
        EXPECT_EQ(Run(get), 0) << SensorCommandName(get);
    }
    EXPECT_FALSE(state.m_ECC200Data.empty());
    EXPECT_FALSE(state.m_PDF417Quality.empty());
    for (int set : {CMD_SET_ECC200_DATA, CMD_SET_PDF417_DATA, CMD_SET_QRCODE_DATA, CMD_SET_BARCODE_DATA,
                    CMD_SET_AZTEC_DATA, CMD_SET_ECC200_QR_QUALITY})
        EXPECT_EQ(Run(set), 0) << SensorCommandName(set);
    // The sensor takes quality only in its configured code type's form.
    EXPECT_EQ(Run(CMD_SET_PDF417_QUALITY), -102);
    state.m_nCodeType = 1;
    EXPECT_EQ(Run(CMD_GET_QUALITY_PARAMS), 0);
    EXPECT_EQ(Run(CMD_SET_QUALITY_PARAMS), 0);
    // Reverting 1 and then 0 checks that each value of m_nRevertCodeType is sent, since the model
    // keeps only the last one.
    for (int kind : {1, 0}) {
        state.m_nRevertCodeType = kind;
        EXPECT_EQ(Run(CMD_REVERT_CODE_DATA), 0);
        EXPECT_EQ(Sensor().revertedCodeType, kind);
    }
    state.m_nRecognitionMode = 2;
    EXPECT_EQ(Run(CMD_UPDATE_RECOGNITION_MODE), 0);
    EXPECT_EQ(Sensor().recognitionMode, 2);
    // The simulator is made to answer 1234, and the row must write it into item 5 of the edited
    // slot, replacing the 777 set above.
    sensor.model.access([](vt::sim::SensorData& d) { d.calculatedExposure = 1234; });
    EXPECT_EQ(Run(CMD_CALCULATE_EXPOSURE), 0);
    EXPECT_EQ(Sensor().slots[0].data.parameters.configData[kExposureItem].asInt(), 1234);
    state.m_nRecognition = 1;
    state.m_nCodesPerImage = 3;
    EXPECT_EQ(Run(CMD_AUTO_DETECT_CODE), 0);
    // m_nRecognition and m_nCodesPerImage reach the sensor as the pair {1, 3}, in that order.
    EXPECT_EQ(Sensor().autoDetectArguments, (std::pair<int, int>{1, 3}));
    state.m_strRegexText1 = u"[0-9]+";  // expression, good-reading string, text to match against
    state.m_strRegexText2 = u"";
    state.m_strRegexText3 = u"A-12";
    EXPECT_EQ(Run(CMD_APPLY_REGEX), 0);
    // "12" is the part of "A-12" that [0-9]+ matches.
    EXPECT_EQ(state.m_strRegexResult, u"12");
    for (int transmit : {CMD_TRANSMIT_TEST_DATA, CMD_TRANSMIT_FAIL_DATA, CMD_TRANSMIT_MATCH_STRING})
        EXPECT_EQ(Run(transmit), 0) << SensorCommandName(transmit);
    // The three transmit rows reach the sensor in posting order, so the match string comes last.
    ASSERT_EQ(Sensor().transmissions.size(), 3u);
    EXPECT_EQ(Sensor().transmissions[2].method, "xmlTransmitMatchString");
    EXPECT_EQ(Run(CMD_CLOSE_AND_SAVE), 0);
    EXPECT_FALSE(Sensor().editing);

    EXPECT_EQ(Run(CMD_GET_CONFIG_LIST), 0);
    EXPECT_FALSE(state.m_ConfigList.empty());
    EXPECT_FALSE(state.m_GroupList.empty());
    // GET_INFO_CONFIG runs with m_bExtendedConfig set by hand, and it must fill m_ConfigData.
    state.m_bExtendedConfig = true;
    EXPECT_EQ(Run(CMD_GET_INFO_CONFIG), 0);
    EXPECT_FALSE(state.m_ConfigData.empty());

    state.m_nTargetIndex = 1;
    state.m_strTargetName = u"Copy";
    state.m_nTargetGroup = 0;
    // Copies slot 0 into slot 1 under the name "Copy", in group 0.
    EXPECT_EQ(Run(CMD_COPY_CONFIG), 0);
    EXPECT_TRUE(Sensor().slots[1].used);
    state.m_nTargetIndex = 0;
    state.m_strTargetName = u"Renamed";
    EXPECT_EQ(Run(CMD_RENAME_CONFIG), 0);
    const std::string renamed = Sensor().slots[0].name;
    EXPECT_NE(renamed, Sensor().slots[1].name);
    // The move names its source by its current name, "Renamed". That name must appear in slot 2,
    // and slot 0 must be freed.
    state.m_strConfigName = u"Renamed";
    state.m_nTargetIndex = 2;
    state.m_strTargetName = u"Renamed";
    state.m_nTargetGroup = 0;
    EXPECT_EQ(Run(CMD_MOVE_CONFIG), 0);
    EXPECT_FALSE(Sensor().slots[0].used);
    EXPECT_EQ(Sensor().slots[2].name, renamed);
    state.m_nConfigIndex = 2;
    EXPECT_EQ(Run(CMD_ACTIVATE_CONFIG), 0);
    EXPECT_EQ(Sensor().activeConfig, 2);
    state.m_nGroup = 0;
    EXPECT_EQ(Run(CMD_ACTIVATE_GROUP), 0);
    EXPECT_EQ(Sensor().activeGroup, 0);
    state.m_nMasterType = 1;
    EXPECT_EQ(Run(CMD_SET_GROUP_MASTER), 0);
    EXPECT_EQ(Sensor().slots[2].masterState, 1);
    // Slot 2's file is set to three bytes, so the downloaded file must be three bytes long. The
    // upload then sends that same file into slot 3, since m_strConfigFile is left unchanged.
    sensor.configFiles.set(2, {'c', 'f', 'g'});
    state.m_strConfigFile = Wide((dir.path() / "slot2.cfg").string());
    EXPECT_EQ(Run(CMD_DOWNLOAD_CONFIG), 0);
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "slot2.cfg"), 3u);
    state.m_nConfigIndex = 3;
    state.m_strConfigName = u"Uploaded";
    EXPECT_EQ(Run(CMD_UPLOAD_CONFIG), 0);
    EXPECT_EQ(sensor.configFiles.get(3),
              (vt::sim::ConfigFileStore::Bytes{'c', 'f', 'g'}));  // the file downloaded
    state.m_nConfigIndex = 1;
    state.m_strConfigName = u"Copy";
    EXPECT_EQ(Run(CMD_DELETE_CONFIG), 0);
    EXPECT_FALSE(Sensor().slots[1].used);

    // Tests and readings.
    EXPECT_EQ(Run(CMD_TEST_TRIGGER_ON), 0);
    // The trigger test sets m_bTestRunning and puts the model in state 6.
    EXPECT_TRUE(state.m_bTestRunning);
    EXPECT_EQ(sensor.model.state(), 6);
    EXPECT_EQ(Run(CMD_SIMULATE_TRIGGER), 0);
    // A SN_POLL_RESULT_1 notice must reach the recording window within 10 s before the results are
    // fetched. Those results must carry a 640 by 480 image.
    ASSERT_TRUE(events.waitFor(
        [](const auto& m) {
            for (auto& e : m)
                if (e.wParam == SN_POLL_RESULT_1) return true;
            return false;
        },
        10s));
    EXPECT_EQ(Run(CMD_GET_TEST_TRIGGER_RESULTS), 0);
    ASSERT_TRUE(last.image.has_value());
    EXPECT_EQ(last.image->width(), 640);
    EXPECT_EQ(last.image->height(), 480);
    EXPECT_EQ(Run(CMD_TEST_TRIGGER_OFF), 0);
    EXPECT_FALSE(state.m_bTestRunning);
    EXPECT_EQ(Received("xmlSetState")[0].asInt(), 5);  // leave the test
    EXPECT_EQ(sensor.model.state(), 4);
    // The configuration test uses state 7, and ending it returns the model to 4.
    EXPECT_EQ(Run(CMD_TEST_CONFIG_ON), 0);
    EXPECT_EQ(sensor.model.state(), 7);
    EXPECT_EQ(Run(CMD_TEST_CONFIG_OFF), 0);
    EXPECT_EQ(sensor.model.state(), 4);

    EXPECT_EQ(Run(CMD_MONITOR_ON), 0);
    EXPECT_EQ(sensor.model.state(), 2);
    // A reading is made on the model so the fetch below finds one. The read count then becomes 1
    // and the reply carries an image.
    EXPECT_TRUE(sensor.readings.takeReading());
    EXPECT_EQ(Run(CMD_GET_RESULT_WITH_IMAGE), 0);
    EXPECT_EQ(state.m_nReadCount, 1);
    EXPECT_TRUE(last.image.has_value());
    EXPECT_EQ(Run(CMD_UNLOCK_RESULT), 0);
    EXPECT_EQ(Run(CMD_RESUME_POLLING), 0);
    EXPECT_EQ(Run(CMD_GET_STATISTICS), 0);
    EXPECT_GE(state.m_nTotalReadings, 1);
    state.m_nSensorState = 9;
    EXPECT_EQ(Run(CMD_MONITOR_OFF), 0);
    EXPECT_EQ(sensor.model.state(), 9);  // monitor off into the state asked for
    EXPECT_EQ(Run(CMD_GET_RESULTS_LIST), 0);
    EXPECT_GE(state.m_nStoredResultCount, 1);
    EXPECT_EQ(Run(CMD_GET_FAILED_RESULTS_LIST), 0);
    // The first stored result's number is used, or 1 when the list came back empty.
    state.m_nSelectedResultId = state.m_ResultsList.empty() ? 1 : state.m_ResultsList[0].resultNumber;
    state.m_nResultOption = 1;
    EXPECT_EQ(Run(CMD_REFRESH_RESULT), 0);
    // The stored result asked for, by its number and the option.
    EXPECT_EQ(Received("xmlLockResult")[0].asInt(), state.m_nSelectedResultId);
    EXPECT_EQ(Received("xmlLockResult")[1].asInt(), 1);
    EXPECT_EQ(Run(CMD_UNLOCK_RESULT), 0);
    state.m_nResultOption = 0;
    // Option 0, with the folder and file inside the temp dir; only result.html is checked on disk.
    state.m_strResultFolder = Wide(dir.path().string());
    state.m_strResultFile = Wide((dir.path() / "result.html").string());
    EXPECT_EQ(Run(CMD_SAVE_CURRENT_RESULT), 0);
    EXPECT_EQ(Run(CMD_SAVE_ALL_RESULTS), 0);
    EXPECT_EQ(Run(CMD_SAVE_SERVICE_REPORT), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "result.html"));
    EXPECT_EQ(Run(CMD_RESET_STATISTICS), 0);
    EXPECT_EQ(Sensor().totalReadings, 0);
    // Back to state 4, the state the connect left, before the read code is fetched.
    state.m_nSensorState = 4;
    EXPECT_EQ(Run(CMD_SET_STATE), 0);
    EXPECT_EQ(Run(CMD_GET_READ_CODE), 0);

    // Starting twice must succeed both times. The stop clears the flag, ends the stream and leaves
    // a picture in the reply.
    EXPECT_EQ(Run(CMD_START_LIVE_IMAGE), 0);
    EXPECT_TRUE(state.m_bLiveImage);
    EXPECT_TRUE(sensor.liveImage.streaming());
    EXPECT_EQ(Run(CMD_START_LIVE_IMAGE), 0);  // already running counts as started
    EXPECT_EQ(Run(CMD_STOP_LIVE_IMAGE), 0);
    EXPECT_FALSE(state.m_bLiveImage);
    EXPECT_FALSE(sensor.liveImage.streaming());
    EXPECT_TRUE(last.image.has_value());

    // The update runs after the disconnect, from the image file handed to Brimsol_setfilename, and
    // exactly one image must reach the simulator.
    auto image = dir.write("image.bin", vt::sim::updateImage("software image"));
    ASSERT_EQ(Brimsol_setfilename(image.c_str()), 0);
    EXPECT_EQ(Run(CMD_DISCONNECT), 0);
    EXPECT_EQ(Run(CMD_UPDATE_SOFTWARE), 0);
    EXPECT_EQ(sensor.update.images().size(), 1u);
}

TEST_F(EngineRowsTest, ALiveImageStartThatFailsIsReportedAndLeavesTheFlag) {
    ASSERT_EQ(Run(CMD_CONNECT), 0);
    // With this address the start must fail, and m_bLiveImage stays false.
    state.m_strConnectAddress = u"not an address";
    EXPECT_NE(Run(CMD_START_LIVE_IMAGE), 0);
    EXPECT_FALSE(state.m_bLiveImage);
    // A stop that fails for want of a stream counts as stopped; the old
    // picture stays when no new one came.
    state.m_bLiveImage = true;
    sensor.server.setFaults("xmlGetCurrentImage", vt::sim::MethodFaults{.fault = true});
    EXPECT_EQ(Run(CMD_STOP_LIVE_IMAGE), 0);
    EXPECT_FALSE(last.image.has_value());
}

TEST_F(EngineRowsTest, ADisconnectDuringALongCallDropsItsLateReplyAndAConnectFollows) {
    ASSERT_EQ(Run(CMD_CONNECT), 0);
    // The 1500 ms delay keeps the auto-detect on the sensor while the disconnect is posted.
    // waitForCalls makes sure that call is already under way first.
    vt::sim::MethodFaults slow;
    slow.delay = 1500ms;
    sensor.server.setFaults("xmlAutoDetectCode", slow);
    PostSensorCommand(state, engine, CMD_AUTO_DETECT_CODE);
    ASSERT_TRUE(sensor.server.waitForCalls("xmlAutoDetectCode", 1, 5s));
    auto start = std::chrono::steady_clock::now();
    PostSensorCommand(state, engine, CMD_DISCONNECT);

    CommandReply late;
    // The delayed reply is taken first, and TakeSensorReply refuses it because its session has
    // ended. The whole exchange must finish within 5 s.
    ASSERT_TRUE(replies.Take(late));
    EXPECT_EQ(late.id, CMD_AUTO_DETECT_CODE);
    EXPECT_FALSE(TakeSensorReply(state, engine, late));  // an ended session's reply
    EXPECT_EQ(Handle(CMD_DISCONNECT), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    sensor.server.clearFaults("xmlAutoDetectCode");
    // A new connect and state read must work afterwards, and m_nOutstandingCommands must be back
    // at 0 after the dropped reply.
    EXPECT_EQ(Run(CMD_CONNECT), 0);
    EXPECT_EQ(Run(CMD_GET_STATE), 0);
    EXPECT_EQ(state.m_nOutstandingCommands, 0);
}

// A sensor that drips its reply to "xmlConnect", or accepts the connect and
// stays silent on the state: the connect's calls end together at the road's
// limit (shortened here), and the worker is free again.
TEST_F(EngineRowsTest, TheConnectsCallsEndTogetherAtTheRoadsLimit) {
    struct Case {
        const char* method;
        vt::sim::MethodFaults faults;
        int status;
    };
    // Dripping one byte every 100 ms outlasts the connect limit and reads as no connection. A
    // silent xmlGetState reads as no reply.
    const Case cases[] = {
        {"xmlConnect", vt::sim::MethodFaults{.dripBytes = 1, .dripInterval = 100ms}, COMM_NO_CONNECTION},
        {"xmlGetState", vt::sim::MethodFaults{.silence = true}, COMM_NO_REPLY},
    };
    // Shortens the limit to 600 ms. Only EXPECTs run before unsetenv, so the variable is always
    // removed for later tests in the process.
    setenv("VT_CONNECT_LIMIT_MS", "600", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        sensor.server.setFaults(c.method, c.faults);
        EXPECT_EQ(Run(CMD_CONNECT), c.status);
        sensor.server.clearFaults(c.method);
        // Only the connect was bounded.
        EXPECT_EQ(Run(CMD_CONNECT), 0);
        EXPECT_EQ(Run(CMD_GET_STATE), 0);
    }
    unsetenv("VT_CONNECT_LIMIT_MS");
}

// Leaving while the sensor holds a call: the worker's call is cut once the
// grace is over, the session given up without a word, and a later start
// connects as usual.
TEST_F(EngineRowsTest, LeavingWhileTheSensorHoldsACallGivesTheSessionUp) {
    ASSERT_EQ(Run(CMD_CONNECT), 0);
    sensor.server.setFaults("xmlGetState", vt::sim::MethodFaults{.silence = true});
    // Counting the calls first makes waitForCalls wait for this row's own call rather than the one
    // made during the connect.
    const std::size_t calls = sensor.server.countCalls("xmlGetState");
    PostSensorCommand(state, engine, CMD_GET_STATE);
    ASSERT_TRUE(sensor.server.waitForCalls("xmlGetState", calls + 1, 10s));
    // The grace is 50 ms, after which AbandonConnection runs. The held row still replies, with a
    // failing status.
    engine.Stop(50ms, [] { AbandonConnection(); });
    CommandReply held;
    ASSERT_TRUE(replies.Take(held));
    EXPECT_EQ(held.id, CMD_GET_STATE);
    EXPECT_NE(held.status, 0);
    // No xmlDisconnect reached the sensor, yet the library reports COMM_NOT_CONNECTED, so the
    // session was dropped without telling the sensor.
    EXPECT_EQ(sensor.server.countCalls("xmlDisconnect"), 0u);
    int sensorState = 0;
    EXPECT_EQ(GetState(&sensorState), COMM_NOT_CONNECTED);

    sensor.server.clearFaults("xmlGetState");
    // A second engine with the same callbacks stands for a later start of the program, and it must
    // connect with status 0.
    CommandEngine later([this](CommandReply&& r) { replies.Push(std::move(r)); },
                        [this](const SensorCommandRequest& r, CommandReply& reply) {
                            RunCommandRow(r, reply, events.window());
                        });
    later.Start();
    PostSensorCommand(state, later, CMD_CONNECT);
    CommandReply connected;
    ASSERT_TRUE(replies.Take(connected));
    EXPECT_EQ(connected.status, 0);
    later.Stop();
}

}  // namespace

// The road of one reading in a test, end to end: test mode, a simulated
// reading, its event, the count and the picture, the result lists read
// into the program's records, unlock, resume and the next event; many
// readings in a row; and the lock undone on every path.
#include <chrono>
#include <memory>
#include <string>

#include "dravik/results.h"
#include "dravik/sensor_commands.h"
#include "readings_fixture.h"
#include "records/ecc200_quality_params.h"
#include "records/ecc200_results.h"
#include "records/result_records.h"
#include "records/results.h"
#include "result_lock.h"
#include "result_polling.h"
#include "sim/reply_script.h"

using namespace std::chrono_literals;
using vt::sim::ScriptedReply;
using XmlRpc::XmlRpcValue;

namespace {

using Bitmap = vt::test::OwnedBitmap;

// Each test connects to sensor "k" with a recording window, which receives the library's event
// messages.
class ReadingRoad : public vt::test::ReadingsFixture {
protected:
    void SetUp() override {
        ReadingsFixture::SetUp();
        ASSERT_EQ(connect("k", window.window()), COMM_OK);
    }
    // Counts only the recorded messages whose wParam matches; window.count() counts all of them.
    std::size_t events(unsigned wParam) const {
        std::size_t n = 0;
        for (const auto& m : window.messages()) n += m.wParam == wParam ? 1 : 0;
        return n;
    }
    // The polling pointer is read under the library state's mutex because the polling thread can
    // change it at the same time; non-null means a polling thread is registered.
    bool polling() {
        std::lock_guard lock(dravik::libraryState().mutex);
        return dravik::libraryState().polling != nullptr;
    }
};

// One test reading followed from TestConfig(1), which puts the simulator in state 7, through its
// event, the count and picture, the three result lists, unlock and resume, a second event, and
// leaving the test.
TEST_F(ReadingRoad, ATestReadingReachesTheProgramsRecordsAndPollingGoesOn) {
    ASSERT_EQ(TestConfig(1), COMM_OK);
    EXPECT_EQ(model.state(), 7);
    readings.setNextText("VT-ROAD-0001");
    ASSERT_EQ(SimulateTrigger(), COMM_OK);
    ASSERT_TRUE(window.waitForCount(1, 20s));
    // The reading is copied, because later readings replace what latest() points to.
    const vt::sim::SimReading reading = *readings.latest();

    int count = -1;
    SensorBitmap* picture = nullptr;
    ParameterList unused;
    // This call locks the result. The count must be 1, and the picture bytes must equal the
    // simulated code's pixels.
    ASSERT_EQ(GetNumberOfResults(-1, 0, 1, &count, &picture, &unused), COMM_OK);
    Bitmap own(picture);
    EXPECT_EQ(count, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(std::equal(reading.code.pixels.begin(), reading.code.pixels.end(), picture->pixels));

    ParameterList items;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(GetTestConfigResult(0, &items, &bytes), COMM_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "VT-ROAD-0001");
    ReadResultRecord general;
    // Extract maps the item list onto the record; the fields are checked by index against the
    // simulated reading.
    ASSERT_EQ(CResults::GetInstance()->Extract(items, general), 0);
    EXPECT_EQ(general.ints0[0], reading.number);
    EXPECT_EQ(general.ints0[2], 1);  // Data Matrix ECC 200
    EXPECT_EQ(general.text8, "VT-ROAD-0001");
    EXPECT_EQ(general.ints5[1], 1);  // codes found
    // The search window: the configuration's window of interest (here none
    // that lies in the picture, so the whole picture).
    EXPECT_EQ(general.ints11[0], reading.windowLeft);
    EXPECT_EQ(general.ints11[3], reading.windowBottom);
    EXPECT_EQ(general.ints11[8], reading.code.corners[2][0]);
    EXPECT_EQ(general.texts29[9], "T38");

    ParameterList code;
    ASSERT_EQ(GetECC200Result(0, &code), COMM_OK);
    Ecc200ResultRecord ecc200;
    ASSERT_EQ(CECC200Results::GetInstance()->Extract(code, ecc200), 0);
    EXPECT_EQ(ecc200.texts0[2], "VT-ROAD-0001");
    EXPECT_EQ(ecc200.ints3[0], reading.code.rows);
    EXPECT_EQ(ecc200.ints3[1], reading.code.columns);
    EXPECT_DOUBLE_EQ(ecc200.doubles5[0], reading.code.moduleSize);

    ParameterList quality;
    ASSERT_EQ(GetECC200QualityResult(0, &quality), COMM_OK);
    // Nine quality parameters, each read at item 4*k+1 (1, 5, 9, ... 33): each must be marked to
    // append and must carry the simulator's grade for k.
    for (int k = 0; k < 9; ++k) {
        QualityPair pair;
        ASSERT_EQ(CECC200QualityParams::GetInstance()->ReadPair(quality, 4 * k + 1, pair), 0);
        EXPECT_EQ(pair.appendIt, 1);
        EXPECT_EQ(pair.grade, vt::sim::SimulatedGrade(k)) << "parameter " << k;
    }

    // After unlock and resume there is still one event until the next reading. The second reading
    // brings a second event, and window.count() of 2 shows no other message arrived.
    ASSERT_EQ(SetUnlockResult(), COMM_OK);
    ASSERT_EQ(ResumePollingThread(), COMM_OK);
    EXPECT_EQ(events(SN_POLL_RESULT_2), 1u);
    ASSERT_TRUE(readings.takeReading());
    ASSERT_TRUE(window.waitForCount(2, 20s));
    EXPECT_EQ(events(SN_POLL_RESULT_2), 2u);
    EXPECT_EQ(window.count(), 2u);

    // Leaving the test stops polling, and every lock taken on the way was released.
    ASSERT_EQ(TestConfig(0), COMM_OK);
    EXPECT_EQ(model.state(), 4);  // "leave the test": configuration again
    EXPECT_FALSE(polling());
    EXPECT_EQ(counts().locks, counts().unlocks);
}

// Each round repeats the full cycle. If a round failed to unlock or resume, the next event would
// not come within 20 s. The totals must be exactly one lock and one unlock per reading.
TEST_F(ReadingRoad, FiftyReadingsInARowNeverStall) {
    ASSERT_EQ(TestConfig(1), COMM_OK);
    for (std::size_t n = 1; n <= 50; ++n) {
        ASSERT_TRUE(readings.takeReading());
        ASSERT_TRUE(window.waitForCount(n, 20s)) << "no event for reading " << n;
        int count = 0;
        SensorBitmap* picture = nullptr;
        ASSERT_EQ(GetNumberOfResults(-1, 0, 1, &count, &picture, nullptr), COMM_OK);
        DeleteSensorBitmap(picture);
        ParameterList items;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(GetTestConfigResult(0, &items, &bytes), COMM_OK);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), readings.latest()->text);
        ASSERT_EQ(SetUnlockResult(), COMM_OK);
        ASSERT_EQ(ResumePollingThread(), COMM_OK);
    }
    EXPECT_EQ(events(SN_POLL_RESULT_2), 50u);
    EXPECT_EQ(counts().locks, 50);
    EXPECT_EQ(counts().unlocks, 50);
}

// The trigger test uses state 6 and SN_POLL_RESULT_1. GetTestTriggerResults hands over the picture
// and releases the lock itself, and the second event comes without SetUnlockResult or
// ResumePollingThread.
TEST_F(ReadingRoad, TheTriggerTestHandsOverThePictureUnlocksAndPollsOn) {
    ASSERT_EQ(TestTrigger(1), COMM_OK);
    EXPECT_EQ(model.state(), 6);
    ASSERT_TRUE(readings.takeReading());
    ASSERT_TRUE(window.waitForCount(1, 20s));
    EXPECT_EQ(events(SN_POLL_RESULT_1), 1u);
    SensorBitmap* picture = nullptr;
    ASSERT_EQ(GetTestTriggerResults(&picture), COMM_OK);
    Bitmap own(picture);
    const std::vector<uint8_t> expected = readings.latest()->code.pixels;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), picture->pixels));
    EXPECT_EQ(counts().locks, counts().unlocks);
    ASSERT_TRUE(readings.takeReading());  // resumed by the getter itself
    ASSERT_TRUE(window.waitForCount(2, 20s));
}

// Image fetches that fail after the lock: the result is released all the same.
struct FailedFetch {
    const char* name;
    ScriptedReply reply;
    int status;
};

// Runs both getters below against every failed picture fetch of the instantiation.
class LockedThenFailed : public ReadingRoad, public ::testing::WithParamInterface<FailedFetch> {};

// The state is set directly, so no polling thread runs. The getter fails after its lock, leaves
// the caller's pointer as it was (the 0x1 value is only compared), and releases its one lock.
TEST_P(LockedThenFailed, TheTriggerTestGetterUnlocks) {
    model.setState(6);
    ASSERT_TRUE(readings.takeReading());
    model.script().push("xmlGetDecodedImage", GetParam().reply);
    SensorBitmap* previous = reinterpret_cast<SensorBitmap*>(0x1);  // never touched
    SensorBitmap* out = previous;
    EXPECT_EQ(GetTestTriggerResults(&out), GetParam().status);
    EXPECT_EQ(out, previous);
    EXPECT_EQ(counts().locks, 1);
    EXPECT_EQ(counts().unlocks, 1);
}

TEST_P(LockedThenFailed, TheResultWithImageUnlocks) {
    model.setState(7);
    ASSERT_TRUE(readings.takeReading());
    model.script().push("xmlGetDecodedImage", GetParam().reply);
    int count = -1;
    SensorBitmap* out = nullptr;
    // In GetNumberOfResults, a status that isNoLockedResult accepts is no failure and gives
    // COMM_OK; any other status passes through. In both cases no picture is handed out and no lock
    // remains.
    const int expected = dravik::isNoLockedResult(GetParam().status) ? COMM_OK : GetParam().status;
    EXPECT_EQ(GetNumberOfResults(-1, 0, 1, &count, &out, nullptr), expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(counts().locks, 1);
    EXPECT_EQ(counts().unlocks, 1);
    EXPECT_FALSE(dravik::resultLocked());
}

// Four fetches: a 10-byte picture, which gives COMM_FAILED; two sensor statuses returned
// unchanged; and a status of the wrong type, which gives COMM_STATUS_NOT_INT.
INSTANTIATE_TEST_SUITE_P(Fetches, LockedThenFailed,
                         ::testing::Values(FailedFetch{"shortPicture", ScriptedReply::value([] {
                                                           XmlRpcValue r;
                                                           r[0] = 0;
                                                           r[1] = XmlRpcValue::BinaryData(10, 1);
                                                           return r;
                                                       }()),
                                                       COMM_FAILED},
                                           FailedFetch{"noResult", ScriptedReply::status(-7050), -7050},
                                           FailedFetch{"sensorError", ScriptedReply::status(-120), -120},
                                           FailedFetch{"statusNotInt", ScriptedReply::wrongType(),
                                                       COMM_STATUS_NOT_INT}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scripted lock reply has a status but no count. The call fails with COMM_STATUS_NOT_INT,
// leaves count at -1, and still releases the lock the simulator holds.
TEST_F(ReadingRoad, ALockWithoutACountIsReleasedAgain) {
    model.setState(7);
    ASSERT_TRUE(readings.takeReading());
    XmlRpcValue statusOnly;
    statusOnly[0] = 0;
    model.script().push("xmlLockResult", ScriptedReply::value(statusOnly));
    readings.lock(-1, 0);  // the sensor holds it, as it would have for the scripted reply
    int count = -1;
    EXPECT_EQ(GetNumberOfResults(-1, 0, 0, &count, nullptr, nullptr), COMM_STATUS_NOT_INT);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(counts().locks, counts().unlocks);
}

// The polling thread is started directly with a leased connection, and after the first event the
// lock reply is scripted with status -7001.
TEST_F(ReadingRoad, NoResultOnTheLockResumesPollingAndIsNotAFailure) {
    model.setState(7);
    ASSERT_EQ(dravik::StartPollingThread(dravik::libraryState(), dravik::leaseConnection()), COMM_OK);
    ASSERT_TRUE(readings.takeReading());
    ASSERT_TRUE(window.waitForCount(1, 20s));
    model.script().push("xmlLockResult", ScriptedReply::status(-7001));
    int count = -1;
    // Asking for a picture with no place for it is refused with COMM_INVALID_ARGUMENT. The full
    // call below returns COMM_OK with count and picture untouched.
    EXPECT_EQ(GetNumberOfResults(-1, 0, 1, &count, nullptr, nullptr), COMM_INVALID_ARGUMENT);
    SensorBitmap* out = nullptr;
    EXPECT_EQ(GetNumberOfResults(-1, 0, 1, &count, &out, nullptr), COMM_OK);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(readings.takeReading());  // polling was resumed
    ASSERT_TRUE(window.waitForCount(2, 20s));
}

// A failed reading still offers its one record: verdicts 0 and no code
// text; the label names the configuration read with; finding fewer codes
// than the configuration expects fails the reading.
TEST_F(ReadingRoad, AFailedReadingHasOneRecordWithoutText) {
    // Configuration 2, "Line B", is created, saved and activated, and the reading state is set to
    // 2.
    ASSERT_EQ(model.createConfig({2, "Line B", 0}), vt::sim::kSimOk);
    ASSERT_EQ(model.closeAndSave(), vt::sim::kSimOk);
    ASSERT_EQ(model.activateConfig({2, "Line B", 0}), vt::sim::kSimOk);
    model.setState(2);
    // good sets whether the simulator's next reading succeeds, and expected is the number of codes
    // the reading expects. The rest are the record values that must result.
    struct Case {
        bool good;
        int expected;
        int verdict, codeVerdict, found;
        bool text;
    };
    // Three cases: a good reading expecting one code gives verdicts of 1 and text; a failed
    // reading gives verdicts of 0, none found and no text; a good reading expecting two codes
    // gives a reading verdict of 0 although its code verdict is 1 and its text is present.
    for (const Case c :
         {Case{true, 1, 1, 1, 1, true}, Case{false, 1, 0, 0, 0, false}, Case{true, 2, 0, 1, 1, true}}) {
        model.access([&](vt::sim::SensorData& d) { d.nextReadingGood = c.good; });
        readings.setExpectedCodes(c.expected);
        ASSERT_TRUE(readings.takeReading());
        int count = -1;
        ASSERT_EQ(GetNumberOfResults(-1, 0, 0, &count, nullptr, nullptr), COMM_OK);
        EXPECT_EQ(count, 1);
        ParameterList items;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(GetTestConfigResult(0, &items, &bytes), COMM_OK);
        ReadResultRecord r;
        ASSERT_EQ(CResults::GetInstance()->Extract(items, r), 0);
        SCOPED_TRACE(testing::Message() << "good " << c.good << ", expected " << c.expected);
        EXPECT_EQ(r.ints0[1], c.verdict);
        EXPECT_EQ(r.ints11[12], c.codeVerdict);
        EXPECT_EQ(r.ints5[1], c.found);
        EXPECT_EQ(r.ints5[2], c.expected);
        EXPECT_EQ(!r.text8.empty(), c.text);
        EXPECT_EQ(bytes.empty(), !c.text);
        EXPECT_EQ(r.text4, "3)Line B");
        // Each case releases its lock before the next reading is taken.
        ASSERT_EQ(SetUnlockResult(), COMM_OK);
    }
}

}  // namespace

// The result getters' edges: "no result" statuses, malformed replies, the
// list of last results with the sensor's count checked, and the modes.
#include <chrono>
#include <string>

#include "dravik/results.h"
#include "readings_fixture.h"
#include "result_lock.h"
#include "result_polling.h"
#include "sim/reply_script.h"
#include "xmlrpc/array_of.h"

using namespace std::chrono_literals;
using vt::sim::ScriptedReply;
using vt::test::arrayOf;
using XmlRpc::XmlRpcValue;

namespace {

// Fixture that leaves each test connected, with a first reading reported and its result fetched:
// polling runs in state 7, and the thread is paused after its one event until something resumes
// it.
class ResultGetters : public vt::test::ReadingsFixture {
protected:
    void SetUp() override {
        ReadingsFixture::SetUp();
        // The other steps all need this connection; "k" is the key that Disconnect takes in the
        // polling tests.
        ASSERT_EQ(connect("k", window.window()), COMM_OK);
        model.setState(7);
        ASSERT_EQ(dravik::StartPollingThread(dravik::libraryState(), dravik::leaseConnection()), COMM_OK);
        // The reading must be reported before its result is fetched, so the fixture waits for the
        // first event.
        ASSERT_TRUE(readings.takeReading());
        ASSERT_TRUE(window.waitForCount(1, 20s));
        int count = 0;
        // Fetching the number of results locks the result, so every test starts with a held
        // result, as the resultLocked checks below rely on.
        ASSERT_EQ(GetNumberOfResults(-1, 0, 0, &count, nullptr, nullptr), COMM_OK);
    }
    // Whether polling runs again: a new reading gives a second event.
    bool pollingResumed() {
        // The return of takeReading is ignored here: the answer comes only from whether the second
        // event arrives within 5 s.
        readings.takeReading();
        return window.waitForCount(2, 5s);
    }
};

// -7010 lies inside the "no result" range (-7099 to -7001), which a family getter turns into
// COMM_OK, releasing the result and resuming polling.
TEST_F(ResultGetters, ANoResultStatusIsDoneForTheFamilyGetters) {
    model.script().push("xmlGetCodeResult", ScriptedReply::status(-7010));
    // The list starts with one item, so that empty() proves the getter cleared it.
    ParameterList list{ParameterItem{}};
    EXPECT_EQ(GetECC200Result(0, &list), COMM_OK);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(dravik::resultLocked());
    EXPECT_TRUE(pollingResumed());
}

// -7000 is just above the range: it is passed back as is, and the result stays held.
TEST_F(ResultGetters, AStatusOutsideTheNoResultRangeIsReturned) {
    model.script().push("xmlGetCodeResult", ScriptedReply::status(-7000));
    ParameterList list;
    EXPECT_EQ(GetPDF417Result(0, &list), -7000);
    EXPECT_TRUE(dravik::resultLocked());
}

// Two replies are scripted because each getter call sends its own xmlGetCodeQuality2DResult; code
// type 1 is ECC200, as in the families table.
TEST_F(ResultGetters, TheCommonQualityGetterPassesNoResultOnButTheFamilyGetterDoesNot) {
    model.script().push("xmlGetCodeQuality2DResult", ScriptedReply::status(-7010));
    model.script().push("xmlGetCodeQuality2DResult", ScriptedReply::status(-7010));
    ParameterList list;
    EXPECT_EQ(GetCodeQualityResult(0, 1, &list), -7010);
    EXPECT_EQ(GetECC200QualityResult(0, &list), COMM_OK);
}

// Code type 0 has no quality template, so the call is refused before anything is sent.
TEST_F(ResultGetters, ACodeTypeWithoutQualityRecordSendsNothing) {
    ParameterList list;
    EXPECT_EQ(GetCodeQualityResult(0, 0, &list), COMM_TEMPLATE_NOT_LOADED);
    EXPECT_EQ(server.countCalls("xmlGetCodeQuality2DResult"), 0u);
}

// The templates are only our reading of the sensor's types: an element of
// another type keeps its item's default, and the rest is read.
TEST_F(ResultGetters, AnElementOfAnotherTypeKeepsItsDefaultAndTheRestIsRead) {
    // QR Code: polarity, mirrored (text), ..., Rows, Columns (int).
    model.script().push("xmlGetCodeResult", ScriptedReply::value(arrayOf({0, 5, "mirror", "t", "12", 21})));
    // Reply elements: status 0, the raw bytes, a text where an int is expected, then 1 and 3.
    model.script().push(
        "xmlGetResult",
        ScriptedReply::value(arrayOf({0, XmlRpcValue(std::vector<uint8_t>{'A'}), "not an id", 1, 3})));
    // The QR reply's first element is the status; 5 lands on the text item 0 and keeps "", and
    // "12" lands on the int item 3 and keeps 0.
    ParameterList list;
    ASSERT_EQ(GetQRCodeResult(0, &list), COMM_OK);
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[0].stringValue, "");
    EXPECT_EQ(list[1].stringValue, "mirror");
    EXPECT_EQ(list[3].intValue, 0);
    EXPECT_EQ(list[4].intValue, 21);
    std::vector<uint8_t> bytes;
    // The raw bytes go to `bytes`; "not an id" leaves item 0 at 0, and 1 and 3 fill items 1 and 2.
    ASSERT_EQ(GetTestConfigResult(0, &list, &bytes), COMM_OK);
    ASSERT_EQ(list.size(), 40u);
    EXPECT_EQ(list[0].intValue, 0);
    EXPECT_EQ(list[1].intValue, 1);
    EXPECT_EQ(list[2].intValue, 3);
    EXPECT_EQ(bytes, std::vector<uint8_t>{'A'});
}

// The second element is text, not bytes: the call fails, and both outputs are emptied, even bytes
// that started as {1, 2}.
TEST_F(ResultGetters, AResultWithoutItsRawBytesIsMalformed) {
    model.script().push("xmlGetResult", ScriptedReply::value(arrayOf({0, "not bytes"})));
    ParameterList list;
    std::vector<uint8_t> bytes{1, 2};
    EXPECT_EQ(GetTestConfigResult(0, &list, &bytes), COMM_STATUS_NOT_INT);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(bytes.empty());
}

// The reply carries only the status and one element, yet the list still has the Aztec template's
// 14 items, the rest at their defaults.
TEST_F(ResultGetters, AShortReplyLeavesTheTemplatesDefaults) {
    model.script().push("xmlGetCodeResult", ScriptedReply::value(arrayOf({0, "dark_on_light"})));
    ParameterList list;
    ASSERT_EQ(GetAztecCodeResult(0, &list), COMM_OK);
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(list[0].stringValue, "dark_on_light");
    EXPECT_EQ(list[3].intValue, 0);
}

// The sensor answers in the shape of the locked reading's code family.
TEST_F(ResultGetters, ResultsOfEveryFamilyComeWithTheirTemplatesLength) {
    // Pairs each family's getters with the list lengths their templates give.
    struct Family {
        int codeType;
        int (*get)(int, ParameterList*);
        std::size_t length;
        int (*quality)(int, ParameterList*);
        std::size_t qualityLength;
    };
    const Family families[] = {{1, GetECC200Result, 12, GetECC200QualityResult, 37},
                               {2, GetPDF417Result, 13, GetPDF417QualityResult, 33},
                               {3, GetQRCodeResult, 16, GetQRCodeQualityResult, 37},
                               {33, GetAztecCodeResult, 14, GetAztecCodeQualityResult, 37}};
    for (const Family& family : families) {
        // The next reading gets this code type; the count call at 129 locks it, so the getters are
        // answered in that family's shape.
        readings.setCodeType(family.codeType);
        ASSERT_TRUE(readings.takeReading());
        int count = 0;
        ASSERT_EQ(GetNumberOfResults(-1, 0, 0, &count, nullptr, nullptr), COMM_OK);
        ParameterList list, quality;
        EXPECT_EQ(family.get(0, &list), COMM_OK) << "code type " << family.codeType;
        EXPECT_EQ(list.size(), family.length);
        EXPECT_EQ(family.quality(0, &quality), COMM_OK);
        EXPECT_EQ(quality.size(), family.qualityLength);  // with the closing item
        // Releases the lock taken at 129, so the next family's count call locks the new reading.
        ASSERT_EQ(SetUnlockResult(), COMM_OK);
    }
}

// The sensor's detected code type and value are handed back, with the first result as 40 items and
// its raw bytes, here the latest reading's text.
TEST_F(ResultGetters, AutoDetectHandsOverWhatTheSensorFoundAndTheFirstResult) {
    model.access([](vt::sim::SensorData& d) {
        d.detectedCodeType = 3;
        d.detectedValue = 7;
    });
    int value = 0, codeType = 0;
    ParameterList list;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(GetAutoDetectResults(1, 2, &value, &codeType, &list, &bytes), COMM_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(codeType, 3);
    EXPECT_EQ(list.size(), 40u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), readings.latest()->text);
}

TEST_F(ResultGetters, ReadCodeDecodesAndLeavesTheResultLockedForTheGetters) {
    // Released first, so that the lock GetReadCode leaves is its own.
    ASSERT_EQ(SetUnlockResult(), COMM_OK);
    int count = -1;
    ASSERT_EQ(GetReadCode(&count), COMM_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(server.countCalls("xmlDecodeImage"), 1u);
    EXPECT_TRUE(dravik::resultLocked());
    ASSERT_EQ(SetUnlockResult(), COMM_OK);
    // After the final unlock, every lock has been matched by an unlock.
    EXPECT_EQ(counts().locks, counts().unlocks);
}

// Null lists are refused with COMM_INVALID_ARGUMENT; RevertECC200Quality reports
// COMM_NOT_SUPPORTED.
TEST_F(ResultGetters, NullListsAreRefused) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(GetTestConfigResult(0, nullptr, &bytes), COMM_INVALID_ARGUMENT);
    EXPECT_EQ(GetECC200Result(0, nullptr), COMM_INVALID_ARGUMENT);
    int count = 0;
    EXPECT_EQ(GetLastResultsList(0, nullptr, &count, nullptr), COMM_INVALID_ARGUMENT);
    EXPECT_EQ(RevertECC200Quality(), COMM_NOT_SUPPORTED);
}

// A second reading, so two are kept; the list text replaces "old", the newest (number 2) comes
// first, and the second entry has index 1.
TEST_F(ResultGetters, TheLastResultsListHoldsTheKeptReadings) {
    ASSERT_TRUE(readings.takeReading());
    char text[DRAVIK_RESULTS_TEXT_SIZE] = "old";
    int count = -1;
    std::vector<ResultListEntry> list;
    ASSERT_EQ(GetLastResultsList(0, text, &count, &list), COMM_OK);
    EXPECT_STREQ(text, "2 results");
    ASSERT_EQ(count, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].resultNumber, 2);
    EXPECT_EQ(list[0].passed, 1);
    EXPECT_STREQ(list[0].resultText, readings.latest()->text.c_str());
    EXPECT_EQ(list[1].index, 1);
}

// Only the second reading fails: list type 1 gives just it, at index 0, and type 0 afterwards
// still counts both.
TEST_F(ResultGetters, TheFailedListHoldsOnlyFailedReadings) {
    model.access([](vt::sim::SensorData& d) { d.nextReadingGood = false; });
    ASSERT_TRUE(readings.takeReading());
    int count = -1;
    std::vector<ResultListEntry> list;
    ASSERT_EQ(GetLastResultsList(1, nullptr, &count, &list), COMM_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].resultNumber, 2);
    EXPECT_EQ(list[0].passed, 0);
    EXPECT_EQ(list[0].index, 0);
    ASSERT_EQ(GetLastResultsList(0, nullptr, &count, &list), COMM_OK);
    EXPECT_EQ(count, 2);
}

// One scripted list reply, the status expected from it, and the count, which is also the expected
// list size.
struct ListCase {
    const char* name;
    XmlRpcValue reply;
    int status;
    int count;
};

// Built on ResultGetters, so each case runs connected with a held result.
class LastResultsReplies : public ResultGetters, public ::testing::WithParamInterface<ListCase> {};

// Count -1 and three entries beforehand show that both are overwritten, with 0 and an empty list
// on failure.
TEST_P(LastResultsReplies, AreCheckedAgainstTheirCount) {
    model.script().push("xmlGetLastResultsList", ScriptedReply::value(GetParam().reply));
    int count = -1;
    std::vector<ResultListEntry> list(3);
    EXPECT_EQ(GetLastResultsList(0, nullptr, &count, &list), GetParam().status);
    EXPECT_EQ(count, GetParam().count);
    EXPECT_EQ(list.size(), static_cast<std::size_t>(GetParam().count));
}

// Reply layout: status, list text, count, then five elements per entry ending in age text, result
// text and index; a count past the entries, a huge or negative count, a text where an int belongs
// and a missing list text are all malformed, and a sensor status passes through.
INSTANTIATE_TEST_SUITE_P(
    Replies, LastResultsReplies,
    ::testing::Values(
        ListCase{"empty", arrayOf({0, "", 0}), COMM_OK, 0},
        ListCase{"one", arrayOf({0, "t", 1, 7, 1, "3 s", "ABC", 0}), COMM_OK, 1},
        ListCase{"countPastTheReply", arrayOf({0, "t", 2, 7, 1, "3 s", "ABC", 0}), COMM_STATUS_NOT_INT, 0},
        ListCase{"hugeCount", arrayOf({0, "t", 2000000000}), COMM_STATUS_NOT_INT, 0},
        ListCase{"negativeCount", arrayOf({0, "t", -1}), COMM_STATUS_NOT_INT, 0},
        ListCase{"entryOfOtherTypes", arrayOf({0, "t", 1, "7", 1, "3 s", "ABC", 0}), COMM_STATUS_NOT_INT, 0},
        ListCase{"noText", arrayOf({0, 5, 0}), COMM_STATUS_NOT_INT, 0},
        ListCase{"sensorStatus", arrayOf({-120}), -120, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts longer than their fields are cut to one less than the field size: the list text to
// DRAVIK_RESULTS_TEXT_SIZE - 1, the age to 63 and the result to 255 characters.
TEST_F(ResultGetters, LongTextsAreCutToTheirFields) {
    const std::string age(100, 'a'), result(400, 'r'), listText(2000, 't');
    model.script().push("xmlGetLastResultsList",
                        ScriptedReply::value(arrayOf({0, listText, 1, 1, 0, age, result, 4})));
    char text[DRAVIK_RESULTS_TEXT_SIZE];
    int count = 0;
    std::vector<ResultListEntry> list;
    ASSERT_EQ(GetLastResultsList(0, text, &count, &list), COMM_OK);
    EXPECT_EQ(std::string(text), listText.substr(0, DRAVIK_RESULTS_TEXT_SIZE - 1));
    EXPECT_EQ(std::string(list[0].ageText), age.substr(0, 63));
    EXPECT_EQ(std::string(list[0].resultText), result.substr(0, 255));
    EXPECT_EQ(list[0].index, 4);
}

// Connected only: no polling is started and the sensor state is left as the simulator has it.
class Modes : public vt::test::ReadingsFixture {
protected:
    void SetUp() override {
        ReadingsFixture::SetUp();
        ASSERT_EQ(connect("k", window.window()), COMM_OK);
    }
    // Sets the library's live-image flag under its mutex, so the mode exports find a live image
    // running.
    static void pretendLiveImage() {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().liveImageRunning = true;
    }
};

// The sensor is already in state 6: no xmlSetState is sent, yet polling starts, as the resume's
// COMM_OK shows.
TEST_F(Modes, TheTriggerTestSendsNoStateTheSensorIsInAlready) {
    model.setState(6);
    ASSERT_EQ(TestTrigger(1), COMM_OK);
    EXPECT_EQ(server.countCalls("xmlSetState"), 0u);
    EXPECT_EQ(ResumePollingThread(), COMM_OK);
}

// The refused state change (-109) is returned, but polling is stopped anyway.
TEST_F(Modes, LeavingATestStopsPollingEvenWhenTheSensorRefuses) {
    ASSERT_EQ(TestTrigger(1), COMM_OK);
    model.script().push("xmlSetState", ScriptedReply::status(-109));
    EXPECT_EQ(TestTrigger(0), -109);
    EXPECT_EQ(ResumePollingThread(), COMM_NO_POLLING_THREAD);
}

// When the state change is refused, no polling thread is left to resume.
TEST_F(Modes, AFailedStateChangeStartsNoPolling) {
    model.script().push("xmlSetState", ScriptedReply::status(-109));
    EXPECT_EQ(TestConfig(1), -109);
    EXPECT_EQ(ResumePollingThread(), COMM_NO_POLLING_THREAD);
}

// State 2's readings give SN_POLL_RESULT_3; mode 0 stops polling but leaves the state unchanged.
TEST_F(Modes, MonitorModeStartsPollingInStateTwoAndStopsIt) {
    ASSERT_EQ(StartMonitorMode(1), COMM_OK);
    EXPECT_EQ(model.state(), 2);
    ASSERT_TRUE(readings.takeReading());
    ASSERT_TRUE(window.waitForCount(1, 20s));
    EXPECT_EQ(window.messages()[0].wParam, static_cast<uintptr_t>(SN_POLL_RESULT_3));
    EXPECT_EQ(StartMonitorMode(0), COMM_OK);
    EXPECT_EQ(model.state(), 2);  // the state is the caller's to change
    EXPECT_EQ(ResumePollingThread(), COMM_NO_POLLING_THREAD);
}

// Refused before any state change is sent.
TEST_F(Modes, MonitorModeIsRefusedWhileTheLiveImageRuns) {
    pretendLiveImage();
    EXPECT_EQ(StartMonitorMode(1), COMM_LIVE_IMAGE_RUNNING);
    EXPECT_EQ(server.countCalls("xmlSetState"), 0u);
}

// The fault on xmlStopLiveImage keeps the live image running, so the test mode is refused without
// a state change.
TEST_F(Modes, ATestWhoseLiveImageCannotBeStoppedIsRefused) {
    pretendLiveImage();
    vt::sim::MethodFaults fault;
    fault.fault = true;
    server.setFaults("xmlStopLiveImage", fault);
    EXPECT_EQ(TestConfig(1), COMM_LIVE_IMAGE_NOT_STOPPED);
    EXPECT_EQ(server.countCalls("xmlSetState"), 0u);
}

// No fixture and no connect: every export here returns COMM_NOT_CONNECTED.
TEST(ModesOffline, WithoutAConnectionEveryExportSaysSo) {
    int count = 0;
    std::vector<ResultListEntry> list;
    EXPECT_EQ(TestTrigger(1), COMM_NOT_CONNECTED);
    EXPECT_EQ(TestConfig(1), COMM_NOT_CONNECTED);
    EXPECT_EQ(StartMonitorMode(1), COMM_NOT_CONNECTED);
    EXPECT_EQ(GetReadCode(&count), COMM_NOT_CONNECTED);
    EXPECT_EQ(GetLastResultsList(0, nullptr, &count, &list), COMM_NOT_CONNECTED);
}

}  // namespace

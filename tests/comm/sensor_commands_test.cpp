// The command and state exports on their common frame: every export against
// a good reply, a sensor status, a status that is not an int, no reply and a
// fault, with the elements it sends and the outputs it writes; then the
// behaviour particular to single exports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "array_of.h"
#include "command_fixture.h"
#include "result_lock.h"

using namespace std::chrono_literals;
using vt::sim::ScriptedReply;
using vt::test::arrayOf;
using vt::test::CommandFixture;
using XmlRpc::XmlRpcValue;

namespace {

// Every int output starts here, so a row or check that expects kUnset after a call is asserting
// the export left that output alone.
constexpr int kUnset = -12345;  // no reply carries it, so a write shows
// Fills the text buffer so that even a one-byte write changes it; the cut-length check reads the
// byte just past the room to see whether it still holds this value.
constexpr char kFill = '#';

// The three places an export can write into. A fresh instance is made for each call, so nothing
// carries over between calls.
struct Outputs {
    Outputs() {
        // The buffer is filled and then terminated at its last byte, so it is a 2047-character
        // string of kFill that string checks can still read safely.
        std::memset(text, kFill, sizeof text);
        text[sizeof text - 1] = '\0';
    }
    bool textUntouched() const {
        // Compares against a newly built instance, so all 2048 bytes are checked, terminator
        // included, without a stored copy.
        Outputs fresh;
        return std::memcmp(text, fresh.text, sizeof text) == 0;
    }
    int first = kUnset;
    int second = kUnset;
    // The size must exceed every stated room plus one; the cut-length check asserts this before it
    // relies on it.
    char text[2048];
};

// One row per export: call wraps the export with fixed arguments, pointing any output parameters
// into the Outputs it is given.
struct ExportCase {
    const char* name;
    const char* method;
    char pattern;  // 'A', 'B' or 'C': how no reply reads
    std::function<int(Outputs&)> call;
    // An invalid value means the call must go out with zero elements, rather than with some
    // specific element list.
    XmlRpcValue sent;  // the elements on the wire; invalid: none
    // A status 0 followed by the payload the export should read, for example {0, 40, 31} for the
    // statistics.
    XmlRpcValue goodReply;
    // What a good reply leaves in the outputs.
    int first = kUnset;
    // Left at kUnset when a good reply must not touch that output.
    int second = kUnset;
    // When null, the text buffer must stay untouched even on success.
    const char* text = nullptr;
};

// Each of the five replies is crossed with every row of the table.
enum class Reply { Good, Seven, WrongType, None, Fault };

// Supplies the reply half of each generated test name. Parameterised test names may hold only
// letters, digits and underscores, hence status_7 and text_status.
const char* replyName(Reply r) {
    switch (r) {
        case Reply::Good:
            return "good";
        case Reply::Seven:
            return "status_7";
        case Reply::WrongType:
            return "text_status";
        case Reply::None:
            return "no_reply";
        case Reply::Fault:
            return "fault";
    }
    return "";
}

// A bare status 0, used for exports that read nothing after the status.
XmlRpcValue ok() {
    return arrayOf({0});
}
// A default XmlRpcValue, which is invalid, marks "no elements sent".
XmlRpcValue none() {
    return {};
}

std::vector<ExportCase> exportCases() {
    // A fresh table is built on each call and shared by both instantiations. Two rows send to a
    // method with a different name: ResetStatisticsService also goes to xmlResetStatistics, and
    // ApplyRegularExpression goes to xmlCheckRegularExpression. Trace for ApplyRegularExpression:
    // the reply {0, 1, "42"} must put "42" in text and 1 in first, and leave second at kUnset.
    return {
        {"ResetStatistics", "xmlResetStatistics", 'B', [](Outputs&) { return ResetStatistics(); }, none(),
         ok()},
        {"ResetStatisticsService", "xmlResetStatistics", 'B',
         [](Outputs&) { return ResetStatisticsService(); }, none(), ok()},
        {"SimulateTrigger", "xmlForceTrigger", 'B', [](Outputs&) { return SimulateTrigger(); }, none(), ok()},
        {"GetSensorStatistics", "xmlGetSensorStatistics", 'B',
         [](Outputs& o) { return GetSensorStatistics(&o.first, &o.second); }, none(), arrayOf({0, 40, 31}),
         40, 31},
        {"GetSensorCurrentTime", "xmlGetSensorCurrentTime", 'B',
         [](Outputs& o) { return GetSensorCurrentTime(o.text); }, none(), arrayOf({0, "2026-12-10 08:15:00"}),
         kUnset, kUnset, "2026-12-10 08:15:00"},
        {"CreateConfig", "xmlCreateConfig", 'A', [](Outputs&) { return CreateConfig(3, "{N}", 1); },
         arrayOf({3, "{N}", 1}), ok()},
        {"EditConfig", "xmlEditConfig", 'A', [](Outputs&) { return EditConfig(3, "{N}", 1); },
         arrayOf({3, "{N}", 1}), ok()},
        {"DeleteConfig", "xmlDeleteConfig", 'A', [](Outputs&) { return DeleteConfig(3, "{N}", 1); },
         arrayOf({3, "{N}", 1}), ok()},
        {"RenameConfig", "xmlRenameConfig", 'A', [](Outputs&) { return RenameConfig(3, "{N}", 1, 4, "{M}"); },
         arrayOf({3, "{N}", 1, 4, "{M}"}), ok()},
        {"ActivateConfig", "xmlActivateConfig", 'A', [](Outputs&) { return ActivateConfig(3, "{N}", 1); },
         arrayOf({3, "{N}", 1}), ok()},
        {"ActivateGroup", "xmlActivateGroup", 'A', [](Outputs&) { return ActivateGroup(6); }, arrayOf({6}),
         ok()},
        {"SetAsGroupMaster", "xmlSetAsGroupMaster", 'A',
         [](Outputs&) { return SetAsGroupMaster(3, "{N}", 1, 2); }, arrayOf({3, "{N}", 1, 2}), ok()},
        {"CopyConfig", "xmlCopyConfig", 'A', [](Outputs&) { return CopyConfig(3, "{N}", 1, 9, "{C}", 5); },
         arrayOf({3, "{N}", 1, 9, "{C}", 5}), ok()},
        {"MoveConfig", "xmlMoveConfig", 'A', [](Outputs&) { return MoveConfig(3, "{N}", 1, 9, "{C}", 5); },
         arrayOf({3, "{N}", 1, 9, "{C}", 5}), ok()},
        {"CloseAndSave", "xmlCloseAndSave", 'A', [](Outputs&) { return CloseAndSave(); }, none(), ok()},
        {"CloseAndDiscard", "xmlCloseAndDiscard", 'A', [](Outputs&) { return CloseAndDiscard(); }, none(),
         ok()},
        {"GetState", "xmlGetState", 'C', [](Outputs& o) { return GetState(&o.first); }, none(),
         arrayOf({0, 3}), 3},
        {"SetState", "xmlSetState", 'A', [](Outputs&) { return SetState(6); }, arrayOf({6}), ok()},
        {"RevertCodeDataSettings", "xmlRevertCodeDataSettings", 'A',
         [](Outputs&) { return RevertCodeDataSettings(33); }, arrayOf({33}), ok()},
        {"CalculateExpTime", "xmlCalculateExpTime", 'A', [](Outputs&) { return CalculateExpTime(); }, none(),
         ok()},
        {"AutoDetectCode", "xmlAutoDetectCode", 'A',
         [](Outputs& o) { return AutoDetectCode(2, 4, &o.first, &o.second); }, arrayOf({2, 4}),
         arrayOf({0, 33, 8}), 33, 8},
        {"DecodeImage", "xmlDecodeImage", 'A', [](Outputs&) { return DecodeImage(); }, none(), ok()},
        {"CaptureImage", "xmlCaptureImage", 'A', [](Outputs&) { return CaptureImage(); }, none(), ok()},
        {"TransmitTestData", "xmlTransmitTestData", 'A', [](Outputs&) { return TransmitTestData(); }, none(),
         ok()},
        {"TransmitFailData", "xmlTransmitFailData", 'A', [](Outputs&) { return TransmitFailData(); }, none(),
         ok()},
        {"TransmitMatchString", "xmlTransmitMatchString", 'A', [](Outputs&) { return TransmitMatchString(); },
         none(), ok()},
        {"ApplyRegularExpression", "xmlCheckRegularExpression", 'B',
         [](Outputs& o) { return ApplyRegularExpression("[0-9]+", "lot 42", "", o.text, &o.first); },
         arrayOf({"[0-9]+", "lot 42", ""}), arrayOf({0, 1, "42"}), 1, kUnset, "42"},
        {"UpdateRecognitionMode", "xmlUpdateRecognitionMode", 'A',
         [](Outputs&) { return UpdateRecognitionMode(2); }, arrayOf({2}), ok()},
    };
}

// Crossing the 28 rows with the 5 replies gives 140 tests.
class EveryExport : public vt::test::CommandFixture,
                    public ::testing::WithParamInterface<std::tuple<ExportCase, Reply>> {};

TEST_P(EveryExport, ReadsTheReplyByItsPatternAndWritesOnlyOnSuccess) {
    const auto& [c, reply] = GetParam();
    // Each case pushes exactly one scripted reply for the row's method before the single call.
    auto& script = model.script();
    int expected = 0;
    switch (reply) {
        case Reply::Good:
            script.push(c.method, ScriptedReply::value(c.goodReply));
            expected = COMM_OK;
            break;
        case Reply::Seven:
            script.push(c.method, ScriptedReply::status(7));
            expected = 7;
            break;
        // Both the wrong type and the fault must come back as COMM_STATUS_NOT_INT, because neither
        // gives the export an int status to read.
        case Reply::WrongType:
            script.push(c.method, ScriptedReply::wrongType());
            expected = COMM_STATUS_NOT_INT;
            break;
        case Reply::None:
            // Whatever the pattern: a call that got no reply at all is not a
            // reply that cannot be read.
            script.push(c.method, ScriptedReply::noReply());
            expected = COMM_NO_REPLY;
            break;
        case Reply::Fault:
            // The fault code 3 must not leak through as the export's result; the expected value
            // stays COMM_STATUS_NOT_INT.
            script.push(c.method, ScriptedReply::fault(3, "refused"));
            expected = COMM_STATUS_NOT_INT;
            break;
    }

    Outputs out;
    EXPECT_EQ(c.call(out), expected);

    // The request is checked for every reply kind, so a failed reply still proves the export sent
    // the right elements.
    const XmlRpcValue params = lastParams(c.method);
    ASSERT_TRUE(params.valid()) << "nothing sent";
    // Without a recorded element list, only an empty request is accepted.
    if (c.sent.valid())
        EXPECT_EQ(params, c.sent);
    else
        EXPECT_EQ(params.size(), 0);

    // Only a good reply may write, and only what the row lists; every other reply must leave all
    // three outputs at their presets.
    if (reply == Reply::Good) {
        EXPECT_EQ(out.first, c.first);
        EXPECT_EQ(out.second, c.second);
        if (c.text != nullptr)
            EXPECT_STREQ(out.text, c.text);
        else
            EXPECT_TRUE(out.textUntouched());
    } else {
        EXPECT_EQ(out.first, kUnset);
        EXPECT_EQ(out.second, kUnset);
        EXPECT_TRUE(out.textUntouched());
    }
}

// Names come out as row_reply, for example GetState_status_7.
INSTANTIATE_TEST_SUITE_P(Table, EveryExport,
                         ::testing::Combine(::testing::ValuesIn(exportCases()),
                                            ::testing::Values(Reply::Good, Reply::Seven, Reply::WrongType,
                                                              Reply::None, Reply::Fault)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    replyName(std::get<1>(info.param));
                         });

// Runs each row once, with the connection taken down first.
class ExportWithoutConnection : public vt::test::CommandFixture,
                                public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportWithoutConnection, ReturnsNotConnectedAndSendsNothing) {
    Disconnect("sensor");
    // The calls are cleared after the disconnect, so that calls made during setup or the
    // disconnect do not count as sends.
    server.clearCalls();
    Outputs out;
    EXPECT_EQ(GetParam().call(out), COMM_NOT_CONNECTED);
    EXPECT_TRUE(server.calls().empty());
    EXPECT_EQ(out.first, kUnset);
    EXPECT_TRUE(out.textUntouched());
}

INSTANTIATE_TEST_SUITE_P(Table, ExportWithoutConnection, ::testing::ValuesIn(exportCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Payload elements missing or of the wrong type after a status 0.
TEST_F(CommandFixture, AGoodStatusWithoutItsValuesIsNoSuccess) {
    struct Case {
        const char* method;
        XmlRpcValue reply;
        std::function<int(Outputs&)> call;
    };
    // Each reply carries status 0 but too few elements, or an element of the wrong type. For
    // example, {0, "3"} gives GetState its state as a string.
    const Case cases[] = {
        {"xmlGetState", arrayOf({0}), [](Outputs& o) { return GetState(&o.first); }},
        {"xmlGetState", arrayOf({0, "3"}), [](Outputs& o) { return GetState(&o.first); }},
        {"xmlGetSensorStatistics", arrayOf({0, 5}),
         [](Outputs& o) { return GetSensorStatistics(&o.first, &o.second); }},
        {"xmlAutoDetectCode", arrayOf({0, 1}),
         [](Outputs& o) { return AutoDetectCode(0, 1, &o.first, &o.second); }},
        {"xmlGetSensorCurrentTime", arrayOf({0, 17}),
         [](Outputs& o) { return GetSensorCurrentTime(o.text); }},
        {"xmlCheckRegularExpression", arrayOf({0, 1}),
         [](Outputs& o) { return ApplyRegularExpression("a", "b", "c", o.text, &o.first); }},
    };
    for (const Case& c : cases) {
        // The label names the failing method, since all cases share one test.
        SCOPED_TRACE(c.method);
        model.script().push(c.method, ScriptedReply::value(c.reply));
        Outputs out;
        // A success status whose payload cannot be read must report the same code as an unreadable
        // status, and must write nothing.
        EXPECT_EQ(c.call(out), COMM_STATUS_NOT_INT);
        EXPECT_EQ(out.first, kUnset);
        EXPECT_EQ(out.second, kUnset);
        EXPECT_TRUE(out.textUntouched());
    }
}

// A lost connection used to read as "nothing found" with both outputs 0.
TEST_F(CommandFixture, AutoDetectWithoutReplyIsNoReplyNotNothingFound) {
    // The scripted no-reply applies only to the first call; the second is answered by the model
    // from its data.
    model.script().push("xmlAutoDetectCode", ScriptedReply::noReply());
    int codeType = kUnset;
    int value = kUnset;
    EXPECT_EQ(AutoDetectCode(1, 1, &codeType, &value), COMM_NO_REPLY);
    EXPECT_EQ(codeType, kUnset);
    EXPECT_EQ(value, kUnset);

    // With the model set to detect zeros, a real reply of 0 and 0 gives COMM_OK with both outputs
    // 0. This keeps "found nothing" apart from "no reply".
    model.access([](vt::sim::SensorData& d) {
        d.detectedCodeType = 0;
        d.detectedValue = 0;
    });
    EXPECT_EQ(AutoDetectCode(1, 1, &codeType, &value), COMM_OK);
    EXPECT_EQ(codeType, 0);
    EXPECT_EQ(value, 0);
}

TEST_F(CommandFixture, StatisticsWithoutAPendingResultAreZero) {
    // For -7099, -7050 and -7001, the export returns COMM_OK with both totals 0, even though the
    // reply carries 9 and 9, and it releases the held result.
    for (int status : {-7099, -7050, -7001}) {
        SCOPED_TRACE(status);
        // The lock is set again on each pass, so every status is shown to release it.
        dravik::setResultLocked(true);
        model.script().push("xmlGetSensorStatistics", ScriptedReply::value(arrayOf({status, 9, 9})));
        int total = kUnset;
        int good = kUnset;
        EXPECT_EQ(GetSensorStatistics(&total, &good), COMM_OK);
        EXPECT_EQ(total, 0);
        EXPECT_EQ(good, 0);
        EXPECT_FALSE(dravik::resultLocked());
    }
    // -7100 and -7000 lie on either side of that range and come back as the export's own result,
    // with nothing written. Good is passed as null here, and total must keep kUnset.
    for (int status : {-7100, -7000}) {
        SCOPED_TRACE(status);
        model.script().push("xmlGetSensorStatistics", ScriptedReply::status(status));
        int total = kUnset;
        EXPECT_EQ(GetSensorStatistics(&total, nullptr), status);
        EXPECT_EQ(total, kUnset);
    }
}

// No replies are scripted here, so the model counts the triggers. Two triggers with the second
// read marked bad give total 2 and good 1, and the reset brings both back to 0.
TEST_F(CommandFixture, StatisticsFollowTheSensor) {
    ASSERT_EQ(SimulateTrigger(), COMM_OK);
    model.access([](vt::sim::SensorData& d) { d.nextReadingGood = false; });
    ASSERT_EQ(SimulateTrigger(), COMM_OK);
    int total = kUnset;
    int good = kUnset;
    ASSERT_EQ(GetSensorStatistics(&total, &good), COMM_OK);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(good, 1);
    ASSERT_EQ(ResetStatistics(), COMM_OK);
    ASSERT_EQ(GetSensorStatistics(&total, &good), COMM_OK);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(good, 0);
}

TEST_F(CommandFixture, AHeldResultIsReleasedBeforeAResetOrTrigger) {
    // The unlock method is stubbed to answer status 0, so releasing the lock succeeds.
    server.setMethod("xmlUnlockResult", [](const XmlRpcValue&) { return arrayOf({0}); });
    struct Case {
        const char* name;
        int (*call)();
        bool unlocks;
    };
    // ResetStatistics and SimulateTrigger must release the lock. ResetStatisticsService must leave
    // it held.
    for (const Case& c :
         {Case{"ResetStatistics", ResetStatistics, true}, Case{"SimulateTrigger", SimulateTrigger, true},
          Case{"ResetStatisticsService", ResetStatisticsService, false}}) {
        SCOPED_TRACE(c.name);
        server.clearCalls();
        dravik::setResultLocked(true);
        EXPECT_EQ(c.call(), COMM_OK);
        const auto calls = server.calls();
        ASSERT_FALSE(calls.empty());
        // The release must be the first call sent, ahead of the reset or trigger itself, and it
        // must be sent exactly once.
        EXPECT_EQ(calls.front().method == "xmlUnlockResult", c.unlocks);
        EXPECT_EQ(server.countCalls("xmlUnlockResult"), c.unlocks ? 1u : 0u);
        EXPECT_EQ(dravik::resultLocked(), !c.unlocks);
    }
    // Nothing held: nothing to release.
    dravik::setResultLocked(false);
    server.clearCalls();
    EXPECT_EQ(ResetStatistics(), COMM_OK);
    EXPECT_EQ(server.countCalls("xmlUnlockResult"), 0u);
}

TEST_F(CommandFixture, SensorTextsAreCutToTheStatedRoom) {
    struct Case {
        const char* method;
        std::size_t room;
        std::function<int(char*)> call;
    };
    // Each export's text output is limited to its stated room. For a room of 20, 19 characters and
    // a terminator land, and byte 20 keeps kFill.
    const Case cases[] = {
        {"xmlGetSensorCurrentTime", DRAVIK_SENSOR_TIME_SIZE,
         [](char* out) { return GetSensorCurrentTime(out); }},
        {"xmlCheckRegularExpression", DRAVIK_REGEX_RESULT_SIZE,
         [](char* out) {
             int n = 0;
             return ApplyRegularExpression("a", "b", "c", out, &n);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The 3000 characters overflow both the room and the 2048-byte buffer, so any write past
        // the room would show.
        const std::string longText(3000, 'z');
        // The reply shape is chosen from the room: the time reply is {0, text}, and the expression
        // reply is {0, count, text}.
        model.script().push(
            c.method, ScriptedReply::value(c.room == DRAVIK_SENSOR_TIME_SIZE ? arrayOf({0, longText})
                                                                             : arrayOf({0, 1, longText})));
        Outputs out;
        // The buffer must reach past index room, or the check on that byte would read outside it.
        ASSERT_GT(sizeof out.text, c.room + 1);
        EXPECT_EQ(c.call(out.text), COMM_OK);
        EXPECT_EQ(std::strlen(out.text), c.room - 1);
        EXPECT_EQ(out.text[c.room], kFill) << "written past the room";
    }
}

TEST_F(CommandFixture, ACallThatCannotBeSentReadsAsTheUntouchedPreset) {
    // A connection torn down under a caller refuses every call before sending.
    dravik::leaseConnection()->retire();
    EXPECT_EQ(SetState(2), COMM_FAILED);               // pattern A
    EXPECT_EQ(ResetStatisticsService(), COMM_FAILED);  // pattern B
    int state = kUnset;
    // Even on COMM_FAILED, GetState must not write its output.
    EXPECT_EQ(GetState(&state), COMM_FAILED);  // pattern C
    EXPECT_EQ(state, kUnset);
}

// A state set through the export must be read back unchanged.
TEST_F(CommandFixture, StateGoesToTheSensorAndBack) {
    ASSERT_EQ(SetState(9), COMM_OK);
    int state = kUnset;
    ASSERT_EQ(GetState(&state), COMM_OK);
    EXPECT_EQ(state, 9);
    // The model's rejection code is passed straight through as the result, and the model keeps
    // state 9.
    EXPECT_EQ(SetState(12), vt::sim::kSimBadState);
    EXPECT_EQ(model.state(), 9);
}

TEST_F(CommandFixture, StartUpdatingSensorEndsTheHeartbeat) {
    vt::test::RecordingTarget window;
    // Connecting with a recording window is what starts the heartbeat checked on the next line.
    ASSERT_EQ(connect("sensor", window.window()), COMM_OK);
    const auto connection = dravik::leaseConnection();
    ASSERT_TRUE(connection->heartbeatRunning());
    // StartUpdatingSensor stops the heartbeat and still returns COMM_OK. It also returns COMM_OK
    // after a disconnect, when there is no connection left.
    EXPECT_EQ(StartUpdatingSensor(), COMM_OK);
    EXPECT_FALSE(connection->heartbeatRunning());
    Disconnect("sensor");
    EXPECT_EQ(StartUpdatingSensor(), COMM_OK);
}

TEST_F(CommandFixture, RetiredQualityExportsSayNotSupported) {
    // A list of 2 entries lets the check confirm that the retired exports leave its size alone.
    ParameterList list(2);
    for (int (*retired)(ParameterList*) : {GetECC200Quality, SetECC200Quality}) {
        ::testing::internal::CaptureStderr();
        // Each retired export must return COMM_NOT_SUPPORTED, print both notice phrases to stderr,
        // and send nothing.
        EXPECT_EQ(retired(&list), COMM_NOT_SUPPORTED);
        const std::string notice = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(notice.find("Invalid command"), std::string::npos) << notice;
        EXPECT_NE(notice.find("You should not call"), std::string::npos) << notice;
    }
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(server.calls().empty());
}

// Calls with long limits wait for a slow sensor, and the heartbeat waits
// with them instead of declaring the sensor lost.
struct SlowCase {
    // Captureless lambdas convert to this plain function pointer, so a row can fix the arguments
    // of an export that takes some.
    const char* name;
    const char* method;
    int (*call)();
};

class SlowSensor : public vt::test::CommandFixture, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowSensor, ACallWithALongLimitCompletes) {
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("sensor", window.window()), COMM_OK);
    vt::sim::MethodFaults slow;
    // Waiting past the delay must produce exactly one call, with no retry, and nothing recorded by
    // the window.
    slow.delay = 2500ms;  // beyond the heartbeat's own 1 s limit and its 2 s cycle
    server.setFaults(GetParam().method, slow);
    EXPECT_EQ(GetParam().call(), COMM_OK);
    EXPECT_EQ(server.countCalls(GetParam().method), 1u) << "retried: the wait was cut short";
    EXPECT_EQ(window.count(), 0u);
}

// Covers four slow exports: SetState, CalculateExpTime, DecodeImage and AutoDetectCode.
INSTANTIATE_TEST_SUITE_P(Table, SlowSensor,
                         ::testing::Values(SlowCase{"SetState", "xmlSetState", [] { return SetState(4); }},
                                           SlowCase{"CalculateExpTime", "xmlCalculateExpTime",
                                                    CalculateExpTime},
                                           SlowCase{"DecodeImage", "xmlDecodeImage", DecodeImage},
                                           SlowCase{"AutoDetectCode", "xmlAutoDetectCode",
                                                    [] {
                                                        int a = 0;
                                                        int b = 0;
                                                        return AutoDetectCode(1, 1, &a, &b);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

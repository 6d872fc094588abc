// The time limit each export gives its call to the sensor, seen through the
// connection's call seam: a wrong limit shows here at once, without waiting
// for a sensor that is slow on purpose. A call without a limit of its own
// has the bound of its work: a command's or a transfer's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_fixture.h"
#include "dravik/dravik.h"
#include "dravik/files.h"
#include "dravik/results.h"
#include "dravik/sensor_images.h"
#include "xml_rpc_client_timeout.h"

namespace dravik {
// Lets gtest print a CallLimit in a failed comparison as its kind and seconds; the kind's value
// picks the name in the order own, command, transfer.
void PrintTo(CallLimit limit, std::ostream* os) {
    static const char* const kKinds[] = {"own", "command", "transfer"};
    *os << kKinds[static_cast<int>(limit.kind)] << " " << limit.seconds << " s";
}
}  // namespace dravik

namespace {

using dravik::CallLimit;
using dravik::XmlRpcClientTimeout;

constexpr CallLimit kCommand = dravik::kCommandBound;
constexpr CallLimit kTransfer = dravik::kTransferBound;

// Every call's method and limit, from any thread.
class CallLog {
public:
    // Calls are logged only while the log exists; the destructor removes the observer. The mutex
    // is there because the observer can run on any thread.
    CallLog() {
        XmlRpcClientTimeout::observeCalls([this](const char* method, CallLimit limit) {
            std::lock_guard lock(mutex_);
            calls_.emplace_back(method, limit);
        });
    }
    ~CallLog() { XmlRpcClientTimeout::observeCalls(nullptr); }

    // Gives the limit of the first logged request of the method, or nothing if it was never sent.
    std::optional<CallLimit> limitOf(const std::string& method) const {
        std::lock_guard lock(mutex_);
        for (const auto& [name, limit] : calls_)
            if (name == method) return limit;
        return std::nullopt;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, CallLimit>> calls_;
};

// call runs one export with fixed arguments; method is the request it has to send, and limit is
// what that request must carry.
struct LimitCase {
    const char* name;
    void (*call)();
    const char* method;
    CallLimit limit;
};

// A list with a single INT entry, so the Set exports have a parameter to send.
ParameterList oneValue() {
    ParameterItem item;
    item.name = "x";
    item.type = "INT";
    return {item};
}

// A bare number is the call's own limit in seconds. The method column is the request that goes on
// the wire, which for some exports is not the export's name, as with GetReadCode and
// xmlDecodeImage.
const LimitCase kCases[] = {
    {"SetState", [] { SetState(5); }, "xmlSetState", 45},
    {"GetState",
     [] {
         int s = 0;
         GetState(&s);
     },
     "xmlGetState", kCommand},
    {"CalculateExpTime", [] { CalculateExpTime(); }, "xmlCalculateExpTime", 50},
    {"AutoDetectCode",
     [] {
         int a = 0, b = 0;
         AutoDetectCode(1, 1, &a, &b);
     },
     "xmlAutoDetectCode", 72},
    {"DecodeImage", [] { DecodeImage(); }, "xmlDecodeImage", 50},
    {"ApplyRegularExpression",
     [] {
         char text[256] = {};
         int n = 0;
         ApplyRegularExpression("a", "b", "c", text, &n);
     },
     "xmlCheckRegularExpression", kCommand},
    {"GetConfigData",
     [] {
         ParameterList l;
         GetConfigData(&l, 2, 1017);
     },
     "xmlGetConfigData", 30},
    {"SetConfigData",
     [] {
         ParameterList l = oneValue();
         SetConfigData(&l);
     },
     "xmlSetConfigData", 35},
    {"SetConfigExtendedData",
     [] {
         ParameterList l = oneValue();
         SetConfigExtendedData(&l);
     },
     "xmlSetConfigData", 35},
    {"GetConfigList",
     [] {
         ParameterList l;
         GetConfigList(&l);
     },
     "xmlGetConfigList", kCommand},
    {"GetTestConfigResult",
     [] {
         ParameterList l;
         std::vector<uint8_t> b;
         GetTestConfigResult(0, &l, &b);
     },
     "xmlGetResult", 45},
    {"GetECC200Result",
     [] {
         ParameterList l;
         GetECC200Result(0, &l);
     },
     "xmlGetCodeResult", 70},
    {"GetCodeQualityResult",
     [] {
         ParameterList l;
         GetCodeQualityResult(0, 1, &l);
     },
     "xmlGetCodeQuality2DResult", 70},
    {"GetNumberOfResults",
     [] {
         int n = 0;
         GetNumberOfResults(-1, 0, 0, &n, nullptr, nullptr);
     },
     "xmlLockResult", 50},
    {"GetReadCode",
     [] {
         int n = 0;
         GetReadCode(&n);
     },
     "xmlDecodeImage", 50},
    {"SetUnlockResult", [] { SetUnlockResult(); }, "xmlUnlockResult", 45},
    {"GetLastResultsList",
     [] {
         int n = 0;
         std::vector<ResultListEntry> l;
         GetLastResultsList(0, nullptr, &n, &l);
     },
     "xmlGetLastResultsList", kTransfer},
    {"GetDecodeImage",
     [] {
         // The bitmap is freed only when one came back.
         SensorBitmap* b = nullptr;
         if (GetDecodeImage(&b) == COMM_OK) DeleteSensorBitmap(b);
     },
     "xmlGetDecodedImage", kTransfer},
    {"GetAndSaveCurrentImage", [] { GetAndSaveCurrentImage(nullptr); }, "xmlGetCurrentImage", kTransfer},
    {"GetInfoConfig",
     [] {
         ParameterList l;
         GetInfoConfig(1, "Conf1", -1, &l, 1017);
     },
     "xmlGetInfoConfig", kCommand},
    {"CopyConfig", [] { CopyConfig(1, "Conf1", -1, 2, "Conf2", 1); }, "xmlCopyConfig", kCommand},
    {"ActivateGroup", [] { ActivateGroup(1); }, "xmlActivateGroup", kCommand},
    {"EditConfig", [] { EditConfig(1, "Conf1", -1); }, "xmlEditConfig", kCommand},
    {"CloseAndSave", [] { CloseAndSave(); }, "xmlCloseAndSave", kCommand},
    {"ResetStatistics", [] { ResetStatistics(); }, "xmlResetStatistics", kCommand},
    {"GetSensorStatistics",
     [] {
         int total = 0, good = 0;
         GetSensorStatistics(&total, &good);
     },
     "xmlGetSensorStatistics", kCommand},
    {"CaptureImage", [] { CaptureImage(); }, "xmlCaptureImage", kCommand},
    {"GetSensorGlobals",
     [] {
         ParameterList l;
         GetSensorGlobals(&l);
     },
     "xmlGetSensorGlobals", kCommand},
    {"SetECC200Data",
     [] {
         ParameterList l = oneValue();
         SetECC200Data(&l);
     },
     "xmlSetECC200Data", kCommand},
    {"StartLiveImageTransmission",
     [] {
         // The live image is stopped again once it started, so it does not run on past the case.
         if (StartLiveImageTransmission("127.0.0.1", 0) == COMM_OK) StopLiveImageTransmission();
     },
     "xmlStartLiveImage", kCommand},
    {"DownloadConfig", [] { DownloadConfig(1, "Conf1", -1, "/nonexistent/vt-limits.cfg"); },
     "xmlDownloadConfig", kTransfer},
    {"UploadConfig",
     [] {
         // The file exists only for this call, in gtest's temporary folder, and is removed
         // afterwards.
         const std::string path = ::testing::TempDir() + "vt-limits-upload.cfg";
         std::ofstream(path) << "configuration";
         UploadConfig(1, "Conf1", -1, path.c_str());
         std::remove(path.c_str());
     },
     "xmlUploadConfig", dravik::kUploadBound},
};

class ExportLimits : public vt::test::CommandFixture, public ::testing::WithParamInterface<LimitCase> {};

// The fixture has already connected, so the log holds only the export's requests; the export's own
// result is not checked.
TEST_P(ExportLimits, EachExportGivesItsCallItsOwnLimit) {
    CallLog log;
    GetParam().call();
    const auto limit = log.limitOf(GetParam().method);
    ASSERT_TRUE(limit.has_value()) << GetParam().method << " was not called";
    EXPECT_EQ(*limit, GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(Table, ExportLimits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Connect gives "xmlConnect" a limit of a minute (a silent sensor gets it
// once more, two in all): a sensor that accepts and stays silent must not
// hold the program's busy state for good.
class ConnectLimits : public vt::test::DravikFixture {};

// The log starts before Connect, so both requests are seen: 60 s for xmlConnect and 7 s for
// xmlDisconnect.
TEST_F(ConnectLimits, ConnectAndDisconnectBoundTheirCalls) {
    CallLog log;
    ASSERT_EQ(connect("k"), COMM_OK);
    Disconnect("k");
    EXPECT_EQ(log.limitOf("xmlConnect"), CallLimit(60.0));
    EXPECT_EQ(log.limitOf("xmlDisconnect"), CallLimit(7.0));
}

}  // namespace

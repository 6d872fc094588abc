#include "core/command_rows.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/config_mngt.h"
#include "core/reading_fetch.h"
#include "core/sensor_address.h"
#include "core/sensor_command.h"
#include "dravik/dravik.h"
#include "dravik/results.h"
#include "dravik/sensor_commands.h"
#include "dravik/sensor_images.h"
#include "text/text_codecs.h"

namespace {

// A bitmap the library handed out goes with the reply as it is (taken
// over, not copied) when `use`; else, or malformed, it is freed here.
void TakeImage(SensorBitmap* bitmap, CommandReply& reply, bool use = true) {
    if (!use) {
        DeleteSensorBitmap(bitmap);
        return;
    }
    // A new picture only when the library handed one out.
    if (GreyPixels image = GreyPixels::Adopt(bitmap); !image.empty()) reply.image = std::move(image);
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A call that got no reply: why, read right after it (a later call of the
// row, a tidying disconnect or a picture asked for, would tell its own).
int NotingCause(int status, CommandReply& reply) {
    if (status == COMM_NO_REPLY && reply.noReplyCause == COMM_CALL_REPLIED)
        reply.noReplyCause = GetLastCallFailure();
    return status;
}

// The row or the reading it fetched ended in a call that got no reply.
bool GotNoReply(const CommandReply& reply) {
    const ReadingFetch& f = reply.reading;
    return reply.status == COMM_NO_REPLY || f.configStatus == COMM_NO_REPLY || f.failure == COMM_NO_REPLY ||
           f.statisticsStatus == COMM_NO_REPLY;
}

template <class T>
const T& Args(const SensorCommandRequest& r) {
    static const T empty{};
    const T* a = std::get_if<T>(&r.args);
    return a ? *a : empty;
}

std::u16string Wide(std::string_view text) {
    std::u16string out;
    Utf8ToUtf16String(out, text);
    return out;
}

constexpr int kConnectRoadLimitMs = 60000;
constexpr int kCommandQueueLimitMs = 60000;
// The disconnect after a failed connect has a bound of its own: under the
// connect's used-up one, a sensor that did answer would never hear it.
constexpr int kDisconnectAfterConnectLimitMs = 5000;

// Bounds the calls of one row together, on the worker's thread.
struct CallDeadline {
    explicit CallDeadline(int ms) { SetThreadCallDeadline(ms); }
    ~CallDeadline() { SetThreadCallDeadline(0); }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;
};

int ConnectSteps(const ConnectArgs& a, CommandReply& reply, VtWindow window) {
    std::u16string version, type;
    int status = CConfigMngt::Connect(window, Wide(a.key), Wide(a.host), a.port, version, type);
    if (status != 0) return status;
    reply.softwareVersion = version;
    reply.sensorType = type;
    int state = 0;
    status = GetState(&state);
    if (status != 0) return status;
    reply.sensorState = state;
    return GetSensorGlobals(&reply.list);
}

int Connect(const ConnectArgs& a, CommandReply& reply, VtWindow window) {
    reply.connectKey = a.key;
    int status = 0;
    {
        // Every call of the connect together.
        CallDeadline road(a.limitMs);
        status = NotingCause(ConnectSteps(a, reply, window), reply);
    }
    // A connect that failed at any step leaves no session behind: the sensor
    // is told "xmlDisconnect" and the heartbeat ends (nothing when none began).
    if (status != 0) {
        CallDeadline disconnect(kDisconnectAfterConnectLimitMs);
        CConfigMngt::Disconnect(Wide(a.key));
        return status;
    }
    // The lock session here too: its status query waits on the sensor (up to
    // the lock library's own limit), which froze the window on its thread.
    reply.lockStart = StartLockSession(a.lock.get(), a.host, a.port > 0 ? a.port : kDefaultSensorPort);
    return status;
}

// A reading locked on the sensor with its picture, then its records; with
// release, the result is released again at the end.
int ResultWithImage(const ReadingArgs& a, CommandReply& reply, bool release) {
    int count = 0;
    SensorBitmap* bitmap = nullptr;
    const int status = GetNumberOfResults(a.first, a.second, 1, &count, &bitmap, &reply.list);
    // The library keeps the result locked only when it handed the picture
    // over (a "no result" answer also reads as 0, with nothing locked).
    const bool held = status == 0 && bitmap != nullptr;
    reply.readCount = status == 0 ? count : 0;
    if (status == 0) FetchReading(a, count, true, reply.reading);
    // The picture of a reading the window shows already is not sent again.
    TakeImage(bitmap, reply, !reply.reading.alreadyShown);
    if (held && release) {
        // A polled reading is let go here, once everything of it is read:
        // nothing the operator sends meanwhile (a Reset, a trigger, a mode's
        // end) meets it locked, and no release of it is left for later.
        reply.reading.released = true;
        reply.reading.releaseStatus = SetUnlockResult();
    }
    return status;
}

// A single decode locked on the sensor, its picture, then its records when
// the picture came.
int ReadCode(const ReadingArgs& a, CommandReply& reply) {
    int count = 0;
    const int status = GetReadCode(&count);
    reply.readCount = status == 0 ? count : 0;
    if (status != 0) return status;
    SensorBitmap* bitmap = nullptr;
    const int shown = GetDecodeImage(&bitmap);
    const bool came = bitmap != nullptr;
    TakeImage(bitmap, reply);
    if (came && shown == 0) FetchReading(a, count, false, reply.reading);
    return status;
}

int Run(const SensorCommandRequest& r, CommandReply& reply, VtWindow window) {
    switch (r.id) {
        case CMD_CONNECT:
            return Connect(Args<ConnectArgs>(r), reply, window);
        case CMD_DISCONNECT:
            return CConfigMngt::Disconnect(Wide(Args<ConnectArgs>(r).key));
        case CMD_GET_CONFIG_DATA: {
            const auto& a = Args<ValueArgs>(r);
            int status = a.extended ? GetConfigExtendedData(&reply.list, a.value)
                                    : GetConfigData(&reply.list, a.value, 1017);
            if (status == 0) {
                if (reply.list.size() > 0) reply.configItem0 = reply.list[0].stringValue;
                if (reply.list.size() > 1) reply.configItem1 = reply.list[1].stringValue;
            }
            return status;
        }
        case CMD_SET_CONFIG_DATA: {
            ListArgs a = Args<ListArgs>(r);
            return a.extended ? SetConfigExtendedData(&a.list) : SetConfigData(&a.list);
        }
        case CMD_GET_STATISTICS:
            return GetSensorStatistics(&reply.total, &reply.good);
        case CMD_GET_STATE: {
            int state = 0;
            int status = GetState(&state);
            if (status == 0) reply.sensorState = state;
            return status;
        }
        case CMD_SET_STATE:
            return SetState(Args<ValueArgs>(r).value);
        case CMD_START_LIVE_IMAGE: {
            const auto& a = Args<ConnectArgs>(r);
            int status =
                CConfigMngt::StartLiveImage(Wide(a.host), a.port != 0 ? a.port : kDefaultLiveImagePort);
            // Already running is as good as started; other failures are reported.
            return status == COMM_LIVE_IMAGE_ALREADY_RUNNING ? 0 : status;
        }
        case CMD_STOP_LIVE_IMAGE: {
            const int status = NotingCause(StopLiveImageTransmission(), reply);
            Pause(200);
            SensorBitmap* bitmap = nullptr;
            const int shown = GetCurrentImage(&bitmap);
            TakeImage(bitmap, reply, shown == 0);
            return status == COMM_LIVE_IMAGE_NOT_RUNNING ? 0 : status;
        }
        case CMD_CLOSE_AND_SAVE:
            return CloseAndSave();
        case CMD_CLOSE_AND_DISCARD:
            return CloseAndDiscard();
        case CMD_COPY_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::CopyConfig(a.index, a.nameEncoded, a.name, a.group, a.targetIndex,
                                           a.targetName, a.targetGroup);
        }
        case CMD_EDIT_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::EditConfig(a.index, a.nameEncoded, a.name, a.group);
        }
        case CMD_CREATE_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::CreateConfig(a.index, a.name, a.group);
        }
        case CMD_ACTIVATE_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::ActivateConfig(a.index, a.nameEncoded, a.name, a.group);
        }
        case CMD_ACTIVATE_GROUP:
            return ActivateGroup(Args<SlotArgs>(r).group);
        case CMD_RENAME_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::RenameConfig(a.index, a.nameEncoded, a.name, a.group, a.targetIndex,
                                             a.targetName);
        }
        case CMD_MOVE_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::MoveConfig(a.index, a.nameEncoded, a.name, a.group, a.targetIndex,
                                           a.targetName, a.targetGroup);
        }
        case CMD_DELETE_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::DeleteConfig(a.index, a.nameEncoded, a.name, a.group);
        }
        case CMD_UPLOAD_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::UploadConfig(a.index, a.name, a.group, a.file);
        }
        case CMD_DOWNLOAD_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::DownloadConfig(a.index, a.nameEncoded, a.name, a.group, a.file);
        }
        case CMD_SET_GROUP_MASTER: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::SetAsGroupMaster(a.index, a.nameEncoded, a.name, a.group, a.masterType);
        }
        case CMD_GET_CONFIG_LIST: {
            int status = GetConfigList(&reply.list);
            return status == 0 ? GetGroupList(&reply.list2) : status;
        }
        case CMD_GET_INFO_CONFIG: {
            const auto& a = Args<SlotArgs>(r);
            return CConfigMngt::GetInfoConfig(a.index, a.nameEncoded, a.name, a.group, reply.list,
                                              a.extended);
        }
        case CMD_TEST_CONFIG_ON:
            return TestConfig(1);
        case CMD_TEST_CONFIG_OFF:
            return TestConfig(0);
        case CMD_GET_SENSOR_GLOBALS:
            return GetSensorGlobals(&reply.list);
        case CMD_SET_SENSOR_GLOBALS: {
            ListArgs a = Args<ListArgs>(r);
            return SetSensorGlobals(&a.list);
        }
        case CMD_CALCULATE_EXPOSURE:
            return CalculateExpTime();
        case CMD_GET_READ_CODE:
            return ReadCode(Args<ReadingArgs>(r), reply);
        case CMD_TEST_TRIGGER_ON:
            return TestTrigger(1);
        case CMD_TEST_TRIGGER_OFF:
            return TestTrigger(0);
        case CMD_RESUME_POLLING: {
            int status = ResumePollingThread();
            return status == 800 ? 0 : status;
        }
        case CMD_SIMULATE_TRIGGER:
            return SimulateTrigger();
        case CMD_GET_TEST_TRIGGER_RESULTS: {
            SensorBitmap* bitmap = nullptr;
            int status = GetTestTriggerResults(&bitmap);
            TakeImage(bitmap, reply, status == 0);
            return status;
        }
        case CMD_MONITOR_ON:
            return StartMonitorMode(1);
        case CMD_MONITOR_OFF: {
            int status = StartMonitorMode(0);
            return status == 0 ? SetState(Args<ValueArgs>(r).value) : status;
        }
        case CMD_AUTO_DETECT_CODE: {
            const auto& a = Args<ValueArgs>(r);
            const int status =
                AutoDetectCode(a.value, a.second, &reply.detectedCodeType, &reply.detectedValue);
            // The picture the detection looked at, when one comes.
            SensorBitmap* bitmap = nullptr;
            if (status == 0) GetCurrentImage(&bitmap);
            TakeImage(bitmap, reply);
            return status;
        }
        case CMD_APPLY_REGEX: {
            const auto& a = Args<RegexArgs>(r);
            return CConfigMngt::ApplyRegularExpression(a.text3, a.text1, a.text2, reply.regexText,
                                                       reply.regexResult);
        }
        case CMD_TRANSMIT_TEST_DATA:
            return TransmitTestData();
        case CMD_TRANSMIT_FAIL_DATA:
            return TransmitFailData();
        case CMD_TRANSMIT_MATCH_STRING:
            return TransmitMatchString();
        case CMD_GET_ECC200_DATA:
            return GetECC200Data(&reply.list);
        case CMD_GET_PDF417_DATA:
            return GetPDF417Data(&reply.list);
        case CMD_GET_QRCODE_DATA:
            return GetQRCodeData(&reply.list);
        case CMD_GET_BARCODE_DATA:
            return GetBarCodeData(&reply.list);
        case CMD_GET_AZTEC_DATA:
            return GetAztecCodeData(&reply.list);
        case CMD_GET_ECC200_QR_QUALITY:
            return GetECC200QRQuality(&reply.list);
        case CMD_GET_PDF417_QUALITY:
            return GetPDF417Quality(&reply.list);
        case CMD_GET_QUALITY_PARAMS:
            return GetQualityParams(Args<ValueArgs>(r).value, &reply.list);
        case CMD_SET_ECC200_DATA: {
            ListArgs a = Args<ListArgs>(r);
            return SetECC200Data(&a.list);
        }
        case CMD_SET_PDF417_DATA: {
            ListArgs a = Args<ListArgs>(r);
            return SetPDF417Data(&a.list);
        }
        case CMD_SET_QRCODE_DATA: {
            ListArgs a = Args<ListArgs>(r);
            return SetQRCodeData(&a.list);
        }
        case CMD_SET_BARCODE_DATA: {
            ListArgs a = Args<ListArgs>(r);
            return SetBarCodeData(&a.list);
        }
        case CMD_SET_AZTEC_DATA: {
            ListArgs a = Args<ListArgs>(r);
            return SetAztecCodeData(&a.list);
        }
        case CMD_SET_ECC200_QR_QUALITY:
        case CMD_SET_QUALITY_PARAMS: {
            ListArgs a = Args<ListArgs>(r);
            int status = SetQualityParams(0, &a.list);
            if (r.id == CMD_SET_QUALITY_PARAMS) Pause(100);
            return status;
        }
        case CMD_SET_PDF417_QUALITY: {
            ListArgs a = Args<ListArgs>(r);
            return SetQualityParams(1, &a.list);
        }
        case CMD_REVERT_CODE_DATA:
            return RevertCodeDataSettings(Args<ValueArgs>(r).value);
        case CMD_UPDATE_RECOGNITION_MODE:
            return UpdateRecognitionMode(Args<ValueArgs>(r).value);
        case CMD_GET_RESULTS_LIST:
        case CMD_GET_FAILED_RESULTS_LIST: {
            int count = 0;
            int status = CConfigMngt::GetLastResultsList(r.id == CMD_GET_FAILED_RESULTS_LIST ? 1 : 0,
                                                         reply.resultsText, count, reply.resultsList);
            reply.storedResultCount = status == 0 ? count : 0;
            return status;
        }
        case CMD_SAVE_ALL_RESULTS:
        case CMD_SAVE_FAILED_RESULTS: {
            const auto& a = Args<ResultArgs>(r);
            return CConfigMngt::SaveAllResults(a.folder, a.option, r.id == CMD_SAVE_FAILED_RESULTS ? 1 : 0);
        }
        case CMD_SAVE_SERVICE_REPORT: {
            const auto& a = Args<ResultArgs>(r);
            return CConfigMngt::GenerateServiceReport(a.folder, a.option);
        }
        case CMD_SAVE_CURRENT_RESULT: {
            const auto& a = Args<ResultArgs>(r);
            return CConfigMngt::SaveCurrentResult(a.file, a.option, a.selectedId);
        }
        case CMD_RESET_STATISTICS:
            return Args<ValueArgs>(r).value == 9 ? ResetStatisticsService() : ResetStatistics();
        case CMD_UNLOCK_RESULT:
            return SetUnlockResult();
        case CMD_GET_RESULT_WITH_IMAGE:
        case CMD_REFRESH_RESULT:
            return ResultWithImage(Args<ReadingArgs>(r), reply, r.id == CMD_GET_RESULT_WITH_IMAGE);
        case CMD_UPDATE_SOFTWARE: {
            const auto& a = Args<ConnectArgs>(r);
            return CConfigMngt::Update(Wide(a.host), a.port, reply.updateConnectionLost);
        }
        default:
            reply.outcome = CommandOutcome::NoRow;
            return kCommandNotSupported;
    }
}

// A limit in milliseconds: the variable's value when it is set and positive.
int LimitMs(const char* variable, int otherwiseMs) {
    const char* text = std::getenv(variable);
    const int ms = text ? std::atoi(text) : 0;
    return ms > 0 ? ms : otherwiseMs;
}

}  // namespace

int ConnectRoadLimitMs() {
    return LimitMs("VT_CONNECT_LIMIT_MS", kConnectRoadLimitMs);
}

int CommandQueueLimitMs() {
    return LimitMs("VT_COMMAND_QUEUE_LIMIT_MS", kCommandQueueLimitMs);
}

bool IsExtendedConfigVersion(std::u16string_view version) {
    // The decimal value of the text as atoi reads it: leading blanks, a sign, digits.
    std::size_t i = 0;
    while (i < version.size() && (version[i] == u' ' || version[i] == u'\t')) ++i;
    bool negative = false;
    if (i < version.size() && (version[i] == u'+' || version[i] == u'-')) negative = version[i++] == u'-';
    long long value = 0;
    for (; i < version.size() && version[i] >= u'0' && version[i] <= u'9'; ++i) {
        value = value * 10 + (version[i] - u'0');
        if (value > 1000000000) break;
    }
    return !negative && value >= kExtendedConfigVersion;
}

void RunCommandRow(const SensorCommandRequest& request, CommandReply& reply, VtWindow window) {
    reply.id = request.id;
    reply.session = request.session;
    reply.serial = request.serial;
    reply.outcome = CommandOutcome::Ran;
    reply.status = Run(request, reply, window);
    // The update's status is libbrimsol's, which has its own word for a lost transfer.
    // Otherwise the row's last call is the one that failed: a fetch ends at its first failure.
    if (request.id != CMD_UPDATE_SOFTWARE && GotNoReply(reply) && reply.noReplyCause == COMM_CALL_REPLIED)
        reply.noReplyCause = GetLastCallFailure();
}

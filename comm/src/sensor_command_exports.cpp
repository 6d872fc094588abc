// Commands of the configuration editor and the tests: code data, exposure,
// auto-detect, decode and capture, test transmissions, regular expressions.
#include "command_frame.h"
#include "dravik/sensor_commands.h"
#include "live_image_pause.h"
#include "platform/message_box.h"

using namespace dravik;
using XmlRpc::XmlRpcValue;

namespace {

// The three commands that may take longer than kCommandBound get their own limits in seconds,
// passed wherever a CallLimit is taken.
constexpr double kCalculateExpTimeLimitSeconds = 50.0;
constexpr double kAutoDetectLimitSeconds = 72.0;
constexpr double kDecodeImageLimitSeconds = 50.0;

// Returns sendCommand's status, read by StatusPattern::A, with the whole exchange run inside
// guarded; params default to none and the limit to kCommandBound.
int command(const char* method, std::initializer_list<CommandParam> params = {},
            CallLimit limit = kCommandBound) {
    return guarded([&] { return sendCommand(method, commandParams(params), limit, StatusPattern::A); });
}

// Leases the connection itself rather than going through sendCommand, so the pause can be taken
// for this exchange; with no connection it returns before any pause is taken. The pause object
// lives until the return, so it spans the whole call.
int calculateExpTime() {
    LibraryState& state = libraryState();
    const std::shared_ptr<XmlRpcClientTimeout> connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    // The sensor cannot stream while it measures.
    LiveImagePause pause(state);
    // Only the status of this reply is used; none of its elements are read.
    XmlRpcValue reply;
    return sendOn(*connection, "xmlCalculateExpTime", XmlRpcValue(), kCalculateExpTimeLimitSeconds,
                  StatusPattern::A, reply);
}

// A lost connection must not read as "nothing found", so no reply is
// COMM_NO_REPLY here too.
int autoDetectCode(int recognition, int codesPerImage, int* codeType, int* value) {
    XmlRpcValue reply;
    const int status = sendCommand("xmlAutoDetectCode", commandParams({recognition, codesPerImage}),
                                   kAutoDetectLimitSeconds, StatusPattern::A, reply);
    if (status != COMM_OK) return status;
    // Both elements must be ints: if either is missing or of another type, neither output is
    // written, so a caller never sees one half updated. Null outputs are simply skipped.
    const std::optional<int> foundType = intElement(reply, 1);
    const std::optional<int> foundValue = intElement(reply, 2);
    if (!foundType || !foundValue) return COMM_STATUS_NOT_INT;
    if (codeType != nullptr) *codeType = *foundType;
    if (value != nullptr) *value = *foundValue;
    return COMM_OK;
}

int applyRegularExpression(const char* text1, const char* text2, const char* text3, char* outText,
                           int* outInt) {
    XmlRpcValue reply;
    const int status = sendCommand("xmlCheckRegularExpression", commandParams({text1, text2, text3}),
                                   kCommandBound, StatusPattern::B, reply);
    if (status != COMM_OK) return status;
    const std::optional<int> number = intElement(reply, 1);
    // On success the text is cut to DRAVIK_REGEX_RESULT_SIZE - 1 bytes and a zero, so a text
    // exactly that size loses its last byte. A failed status or a bad element leaves both outputs
    // untouched.
    const std::string* text = textElement(reply, 2);
    if (!number || text == nullptr) return COMM_STATUS_NOT_INT;
    if (outInt != nullptr) *outInt = *number;
    copyTextCut(outText, DRAVIK_REGEX_RESULT_SIZE, *text);
    return COMM_OK;
}

// Shows the warning and refuses without sending anything to the sensor.
int retired(const char* text) {
    vt::showMessageBox(text, "Invalid command", vt::MessageIcon::Warning);
    return COMM_NOT_SUPPORTED;
}

}  // namespace

int RevertCodeDataSettings(int codeType) {
    return command("xmlRevertCodeDataSettings", {codeType});
}

int CalculateExpTime(void) {
    return guarded([] { return calculateExpTime(); });
}

int AutoDetectCode(int recognition, int codesPerImage, int* codeType, int* value) {
    return guarded([&] { return autoDetectCode(recognition, codesPerImage, codeType, value); });
}

// Decoding gets 50 s instead of the default bound.
int DecodeImage(void) {
    return command("xmlDecodeImage", {}, kDecodeImageLimitSeconds);
}

int CaptureImage(void) {
    return command("xmlCaptureImage");
}

int TransmitTestData(void) {
    return command("xmlTransmitTestData");
}

int TransmitFailData(void) {
    return command("xmlTransmitFailData");
}

int TransmitMatchString(void) {
    return command("xmlTransmitMatchString");
}

int UpdateRecognitionMode(int mode) {
    return command("xmlUpdateRecognitionMode", {mode});
}

int ApplyRegularExpression(const char* text1, const char* text2, const char* text3, char* outText,
                           int* outInt) {
    return guarded([&] { return applyRegularExpression(text1, text2, text3, outText, outInt); });
}

// The list is neither read nor written.
int GetECC200Quality(ParameterList*) {
    return guarded([] { return retired("You should not call GetECC200Quality"); });
}

int SetECC200Quality(ParameterList*) {
    return guarded([] { return retired("You should not call SetECC200Quality"); });
}

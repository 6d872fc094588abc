/*
 * Turns failure codes into message boxes through ErrorHost and decides what follows each box.
 * Codes are normalised, texts are built by BuildMessage, and the severity picks an information,
 * warning or critical box. m_bBoxOpen marks a critical or connection-lost box as open; while it is
 * set, further boxes are dropped rather than stacked.
 */
#include "errors/error_msgs.h"

#include <QDir>

#include "core/error_codes.h"
#include "errors/error_host.h"
#include "services/prompt.h"

using namespace ErrorCodes;

namespace {

// The texts that tell the operator the connection is lost.
bool TellsLoss(int code) {
    return code == kConnectionLost || code == kConnectionLostIdle || code == kConnectionLostPending;
}

}  // namespace

void CErrorMsgs::BeforeBox(int code) {
    // This happens only while the sensor is still marked connected, before the box opens.
    if (TellsLoss(code) && host_.state().m_bConnected) host_.ConnectionLostTold();
}

void CErrorMsgs::ShowConnectionLost(int noReplyCause) {
    if (m_bBoxOpen) return;
    m_bBoxOpen = true;
    BeforeBox(kConnectionLost);
    host_.prompt().message(host_.mainWindow(), host_.text(ConnectionLostTextId(noReplyCause)),
                           host_.messageTitle(), QMessageBox::Warning, QMessageBox::Ok);
    m_bBoxOpen = false;
    // The flag is read after the modal box closes; if something during the box already cleared it,
    // there is no second reset.
    if (host_.state().m_bConnected) host_.ResetUserInterface();
}

void CErrorMsgs::ShowError(int code, int noReplyCause) {
    code = Normalise(code);
    if (code == kConnectionLost) {
        ShowConnectionLost(noReplyCause);
        return;
    }
    if (IsSilent(code)) return;
    Show(code, [this](int id) { return host_.text(id).toStdString(); });
}

void CErrorMsgs::ShowConnectNotAccepted(int sensorStatus) {
    Show(kConnectNotAccepted, [this, sensorStatus](int id) {
        QString text = host_.text(id);
        // Only the main text takes the status as its argument; other ids come unchanged.
        if (id == TextId(kConnectNotAccepted)) text = text.arg(sensorStatus);
        return text.toStdString();
    });
}

void CErrorMsgs::ShowFileError(int code, const QString& path) {
    code = Normalise(code);
    if (!IsLibraryFileError(code)) {
        ShowError(code);
        return;
    }
    Show(
        code, [this](int id) { return host_.text(id).toStdString(); }, true, path);
}

void CErrorMsgs::ShowTransferAnswer(int code, const QString& path) {
    Show(
        Normalise(code), [this](int id) { return host_.text(id).toStdString(); }, true, path);
}

void CErrorMsgs::Show(int code, const std::function<std::string(int)>& textOf, bool keepsConnection,
                      const QString& path) {
    const Severity severity = SeverityOf(code);
    const auto message = BuildMessage(code, textOf, keepsConnection);
    if (!message) return;
    QString text = QString::fromStdString(*message);
    if (!path.isEmpty()) text += '\n' + QDir::toNativeSeparators(path);

    if (severity == Severity::Information || severity == Severity::Warning) {
        // These boxes do not set m_bBoxOpen, but they are skipped while a critical box is open.
        if (m_bBoxOpen) return;
        host_.state().m_bErrorShown = 1;
        host_.prompt().message(
            host_.messageOwner(), text, host_.messageTitle(),
            severity == Severity::Information ? QMessageBox::Information : QMessageBox::Warning);
        // Status part 7 is cleared only after this box has closed.
        if (code == kConnectFailedShown) host_.ClearStatusPart(7);
        return;
    }

    if (m_bBoxOpen) return;
    m_bBoxOpen = true;
    BeforeBox(code);
    host_.prompt().message(host_.frontWindow(), text, host_.messageTitle(), QMessageBox::Critical);
    if (code == kDisplayLost) {
        // The program cannot go on without its picture; the box counts as open until the end.
        host_.EndProgram();
        return;
    }
    m_bBoxOpen = false;
    const bool connected = host_.state().m_bConnected;
    // After the critical box: a connection error resets only if still connected; an idle loss or
    // an already cleared connection resets; a kept connection or a local file error leaves
    // everything; anything else while connected opens the disconnect notice.
    if (severity == Severity::ConnectionError) {
        if (connected) host_.ResetUserInterface();
        return;
    }
    if (code == kConnectionLostIdle || !connected) {
        host_.ResetUserInterface();
        return;
    }
    // An error about a file here says nothing about the sensor, and a sensor
    // that answered is there: stay connected.
    if (keepsConnection || IsLocalFileError(code)) return;
    host_.ShowDisconnectNotice();
}

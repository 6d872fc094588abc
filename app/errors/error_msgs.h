#pragma once
// CErrorMsgs: the one place that shows a failure code to the user, and
// what follows the box (nothing, a reset, the disconnect notice, the end).
#include <QString>
#include <functional>
#include <string>

#include "dravik/comm_status.h"

class ErrorHost;

class CErrorMsgs {
public:
    explicit CErrorMsgs(ErrorHost& host) : host_(host) {}
    virtual ~CErrorMsgs() = default;

    // noReplyCause: for 11, why the call got no reply (a CallFailure of
    // libdravik); its box tells that cause, none known "not in time".
    void ShowError(int code, int noReplyCause = COMM_CALL_REPLIED);
    // A connect the sensor ended with a status above 0 (other than 11): the
    // warning kConnectNotAccepted naming that status (the code table shows
    // nothing for positive codes, and the connect would end without a word).
    void ShowConnectNotAccepted(int sensorStatus);
    // A failure of a road that reads or writes `path` on this computer (a
    // configuration file, a report, a saved evaluation). A code about a file
    // or folder (ErrorCodes::IsLibraryFileError) is shown with the path and
    // leaves the connection and the view as they are: this computer's disk
    // says nothing about the sensor. Any other code is shown as ShowError does.
    void ShowFileError(int code, const QString& path);
    // The sensor's answer to a configuration file's transfer that holds no
    // status (a fault, COMM_STATUS_NOT_INT): shown with the file's path, and
    // the connection and the view stay: the sensor answered, it is there.
    void ShowTransferAnswer(int code, const QString& path);
    // A connection-lost, error or connection-error box is open.
    bool boxOpen() const { return m_bBoxOpen; }

private:
    void ShowConnectionLost(int noReplyCause);
    // A box that tells the loss of the connection stops what goes on behind it first.
    void BeforeBox(int code);
    // `keepsConnection`: nothing follows the box (a code about `path` on this
    // computer, or the sensor's answer on its road); the path shown beneath.
    void Show(int code, const std::function<std::string(int)>& text, bool keepsConnection = false,
              const QString& path = {});
    ErrorHost& host_;
    bool m_bBoxOpen = false;
};

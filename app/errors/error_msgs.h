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
    // A connection-lost, error or connection-error box is open.
    bool boxOpen() const { return m_bBoxOpen; }

private:
    void ShowConnectionLost(int noReplyCause);
    // A box that tells the loss of the connection stops what goes on behind it first.
    void BeforeBox(int code);
    // `localFile`: the code is about `path` on this computer, shown beneath it.
    void Show(int code, const std::function<std::string(int)>& text, bool localFile = false,
              const QString& path = {});
    ErrorHost& host_;
    bool m_bBoxOpen = false;
};

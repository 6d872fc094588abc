// The update call itself.
#pragma once

#include <string>

#include "brimsol/brimsol_status.h"
#include "image_file.h"
#include "update_client.h"

namespace brimsol {

// The sensor's result from an "xmlSWU" reply: false when the call did not
// come through, was a fault, or element 0 is missing or not an int.
bool readUpdateResult(bool executed, bool fault, const XmlRpc::XmlRpcValue& reply, int& result);

// Sends the opened image as the one base64 parameter of "xmlSWU", read from
// its file through pieces as it goes, and returns the sensor's result. A
// call that does not come through, a fault, or a reply without an int
// result: one second's pause, "xmlAfterSWU" (its reply unread, a few
// seconds at most) and BRIMSOL_SEND_FAILED; BRIMSOL_FILE_SIZE instead when
// the file ended sooner or went on past its size while it was sent.
// connectionLost: set when no readable answer came (not even a fault),
// also when the sensor at host and port stopped answering while it held
// the call (SilenceWatch).
UpdateStatus sendImage(UpdateClient& client, const std::string& host, int port, ImageFile& image,
                       ImagePieces& pieces, bool& connectionLost);

}  // namespace brimsol

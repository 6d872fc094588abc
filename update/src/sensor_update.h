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
// its file through pieces as it goes, and returns the sensor's result. The
// call waits for the sensor's answer as long as its connection lives, up to
// the client's deadline for a whole update. A call that does not come
// through, a fault, or a reply without an int result: one second's pause,
// "xmlAfterSWU" (its reply unread, a few seconds at most) and
// BRIMSOL_SEND_FAILED; BRIMSOL_FILE_SIZE instead when the file ended sooner
// or went on past its size while it was sent. connectionLost: set when no
// readable answer came (not even a fault).
UpdateStatus sendImage(UpdateClient& client, ImageFile& image, ImagePieces& pieces, bool& connectionLost);

}  // namespace brimsol

// What one answer to "xmlPollResults" tells the polling thread to do.
#pragma once

#include "xmlrpc/XmlRpcValue.h"

namespace dravik {

struct PollStep {
    enum class Action {
        Notify,     // post `wParam`, then wait to be resumed
        PollAgain,  // nothing new yet: poll again at once
        NoResult,   // the sensor has no result to give: poll again after a short pause
        BackOff,    // the sensor refused with a status of its own: wait, then poll again
        // No usable answer: the poll could not be sent, no answer came, or
        // what came is no [status, kind] (bytes that are no reply, a fault,
        // another shape). Wait, then poll again; several in a row count as a
        // lost connection.
        Unusable,
    };
    Action action = Action::PollAgain;
    unsigned wParam = 0;
};

// answered: whether the call brought a well-formed reply back; without one
// the reply is not looked at. A reply is [int status, int kind]; a status
// other than 0 needs no kind.
PollStep ClassifyPollReply(bool answered, const XmlRpc::XmlRpcValue& reply);

}  // namespace dravik

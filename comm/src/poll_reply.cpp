/*
 * Turns one reply to xmlPollResults into the step the polling thread takes next. The shape is
 * checked first: no answer, a non-array, an empty array or a non-int status gives Unusable. The
 * status then picks NoResult or BackOff, and on COMM_OK the int kind in element 1 decides.
 */
#include "poll_reply.h"

#include "dravik/dravik.h"
#include "result_lock.h"

namespace dravik {

using XmlRpc::XmlRpcValue;

PollStep ClassifyPollReply(bool answered, const XmlRpcValue& reply) {
    using Action = PollStep::Action;
    if (!answered || reply.getType() != XmlRpcValue::TypeArray || reply.size() == 0)
        return {Action::Unusable, 0};
    const XmlRpcValue& status = reply.asArray()[0];
    if (status.getType() != XmlRpcValue::TypeInt) return {Action::Unusable, 0};
    // This test comes before the COMM_OK test, so the no-locked-result status gives NoResult
    // rather than BackOff.
    if (isNoLockedResult(status.asInt())) return {Action::NoResult, 0};
    if (status.asInt() != COMM_OK) return {Action::BackOff, 0};
    if (reply.size() < 2 || reply.asArray()[1].getType() != XmlRpcValue::TypeInt)
        return {Action::Unusable, 0};
    switch (reply.asArray()[1].asInt()) {
        case 0:
            return {Action::PollAgain, 0};
        case 1:
            return {Action::Notify, SN_POLL_RESULT_1};
        case 2:
            return {Action::Notify, SN_POLL_RESULT_2};
        case 3:
            return {Action::Notify, SN_POLL_RESULT_3};
        default:
            // Any kind other than 0 to 3, negative ones included, is posted as SN_CONNECTION_LOST.
            return {Action::Notify, SN_CONNECTION_LOST};
    }
}

}  // namespace dravik

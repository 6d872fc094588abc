// Why the calling thread's last call to the sensor got no reply, as the
// export's constants tell it.
#include "dravik/dravik.h"
#include "xml_rpc_client_timeout.h"

namespace {

using Failure = XmlRpc::XmlRpcClient::Failure;

int callFailureOf(Failure failure) {
    switch (failure) {
        case Failure::None:
            return COMM_CALL_REPLIED;
        case Failure::NotSent:
            return COMM_CALL_NOT_SENT;
        case Failure::Refused:
            return COMM_CALL_REFUSED;
        case Failure::ConnectUnanswered:
            return COMM_CALL_CONNECT_UNANSWERED;
        case Failure::Broken:
            return COMM_CALL_BROKEN;
        case Failure::ClosedWithoutReply:
            return COMM_CALL_CLOSED_WITHOUT_REPLY;
        case Failure::TimedOut:
            return COMM_CALL_TIMED_OUT;
        case Failure::BadReply:
            return COMM_CALL_BAD_REPLY;
    }
    return COMM_CALL_NOT_SENT;
}

}  // namespace

int GetLastCallFailure(void) {
    return callFailureOf(dravik::XmlRpcClientTimeout::threadFailure());
}

/*
 * The shared getter and setter frames. A getter leases the connection, fetches the record
 * template, empties the list, sends, and fills the list from the reply only on status 0. A setter
 * marshals the list into one flat array, may append an end marker and write the markers back, then
 * sends it and reads the status with pattern A.
 */
#include "parameter_calls.h"

#include "dravik/comm_status.h"
#include "library_state.h"
#include "record_template.h"

namespace dravik {

using XmlRpc::XmlRpcValue;

int GetParameterList(ParameterList& list, int templateId, const char* method, const XmlRpcValue& params,
                     CallLimit limit, std::size_t skip) {
    const auto connection = leaseConnection();
    if (!connection) return COMM_NOT_CONNECTED;
    ParameterList templateItems;
    if (int rc = FetchRecordTemplate(templateItems, templateId); rc != COMM_OK) return rc;
    list.clear();
    XmlRpcValue reply;
    const int status = sendOn(*connection, method, params, limit, StatusPattern::C, reply);
    if (status == COMM_OK) FillListFromReply(list, templateItems, reply, skip);
    return status;
}

int SendParameterArray(const char* method, const XmlRpcValue& params, CallLimit limit) {
    return sendCommand(method, params, limit, StatusPattern::A);
}

int SetParameterList(ParameterList& list, const char* method, CallLimit limit, const SetterForm& form) {
    if (!leaseConnection()) return COMM_NOT_CONNECTED;
    XmlRpcValue params;
    if (int rc = MarshalParameterList(list, form.sections, params); rc != COMM_OK) return rc;
    if (form.trailingEndMarker) params[params.size()] = kSectionEndMarker;
    // Markers are written back only after marshalling has succeeded, so an item of unknown kind or
    // type returns before this point.
    if (form.writeMarkersBack) WriteSectionMarkers(list);
    return SendParameterArray(method, params, limit);
}

}  // namespace dravik

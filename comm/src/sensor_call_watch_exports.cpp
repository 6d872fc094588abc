// The watch of another library's calls to the connected sensor: the
// heartbeat asks nothing beside them and counts how they ended.
#include "dravik/dravik.h"
#include "library_state.h"

int SensorCallBegins(const char* host, int port) {
    try {
        const auto connection = dravik::leaseConnection();
        if (!connection || !connection->talksTo(host, port)) return 0;
        connection->beginOutsideCall();
        return connection->id();
    } catch (...) {
        return 0;
    }
}

void SensorCallEnds(int token, int outcome) {
    if (token == 0) return;
    try {
        // A connection ended meanwhile took its count with it.
        if (const auto connection = dravik::leaseConnection(); connection && connection->id() == token)
            connection->endOutsideCall(outcome);
    } catch (...) {
    }
}

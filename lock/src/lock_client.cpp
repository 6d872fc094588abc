#include "lock_client.h"

#include <sys/socket.h>

namespace keltrov {

LockClient::LockClient(const char* host, int port) : XmlRpcClient(host, port, "/RPC2") {}

bool LockClient::callWithin(const char* method, const XmlRpc::XmlRpcValue& params,
                            XmlRpc::XmlRpcValue& result, double limitSeconds) {
    if (abandoned()) return false;
    return XmlRpcClient::executeWithin(method, params, result, limitSeconds);
}

void LockClient::abandon() {
    std::lock_guard fd(fdMutex_);
    abandoned_ = true;
    // Wakes the call's wait at once: its read sees the end, its write fails.
    if (getfd() != -1) ::shutdown(getfd(), SHUT_RDWR);
}

bool LockClient::abandoned() {
    std::lock_guard fd(fdMutex_);
    return abandoned_;
}

void LockClient::close() {
    std::lock_guard fd(fdMutex_);
    XmlRpcClient::close();
}

bool LockClient::doConnect() {
    std::lock_guard fd(fdMutex_);
    // A call that was cut must not come back on a fresh connection (the
    // client retries once after a silence or a dropped connection).
    if (abandoned_) return false;
    return XmlRpcClient::doConnect();
}

}  // namespace keltrov

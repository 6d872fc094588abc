// The lock library's XML-RPC client: a call bounded as a whole by its limit,
// and a call in flight that another thread can cut without waiting for it.
#pragma once

#include <mutex>

#include "xmlrpc/XmlRpcClient.h"

namespace keltrov {

class LockClient : public XmlRpc::XmlRpcClient {
public:
    LockClient(const char* host, int port);

    // One call; the limit (< 0: none) bounds it from the request's first
    // byte to the reply's last, so a reply that drips ends at it as a
    // silent sensor does. False at once, nothing sent, once abandoned.
    bool callWithin(const char* method, const XmlRpc::XmlRpcValue& params, XmlRpc::XmlRpcValue& result,
                    double limitSeconds);
    // Gives the connection up: the call in flight fails now (its socket is
    // shut down and no fresh connection is opened), and so does every later
    // call. Never waits for a call; any thread.
    void abandon();
    bool abandoned();

    void close() override;

protected:
    bool doConnect() override;

private:
    // Guards the socket descriptor (set by a connect, cleared by a close on
    // the call's thread) against abandon() from another thread. Recursive:
    // a failed connect closes under it.
    std::recursive_mutex fdMutex_;
    bool abandoned_ = false;  // under fdMutex_
};

}  // namespace keltrov

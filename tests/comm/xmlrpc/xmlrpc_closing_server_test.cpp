// Servers that close the connection between calls: one that says so in its
// reply (HTTP/1.0, "Connection: close"), one that closes a kept connection
// as the next request arrives (a reset), one whose close crosses the next
// request (an end of file, then the reset), and one that closes after it
// read the request. Only the last may have run the call; a call that goes
// once goes again only on the others.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "loopback_address.h"
#include "loopback_listener.h"
#include "sim/xmlrpc_server.h"
#include "xmlrpc/XmlRpcClient.h"
#include "xmlrpc/XmlRpcReplyHeader.h"

using vt::sim::ClosingReply;
using vt::sim::MethodFaults;
using XmlRpc::XmlRpcClient;
using XmlRpc::XmlRpcValue;
using Failure = XmlRpc::XmlRpcClient::Failure;

namespace {

// The kinds of call, each as a library makes it.
enum class Kind { Execute, Within, Once, Upload };
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Execute:
            return "Execute";
        case Kind::Within:
            return "Within";
        case Kind::Once:
            return "Once";
        case Kind::Upload:
            return "Upload";
    }
    return "";
}

// Shows the client's socket, and runs `beforeRequest` once, on the
// connection the next request is about to go on.
class WatchedClient : public XmlRpcClient {
public:
    using XmlRpcClient::XmlRpcClient;
    bool hasSocket() const { return getfd() != -1; }
    std::function<void(int fd)> beforeRequest;

protected:
    bool setupConnection() override {
        const bool ok = XmlRpcClient::setupConnection();
        if (ok && beforeRequest) std::exchange(beforeRequest, nullptr)(getfd());
        return ok;
    }
};

bool call(XmlRpcClient& client, Kind kind, int value) {
    XmlRpcValue result;
    const XmlRpcValue param(value);
    switch (kind) {
        case Kind::Execute:
            return client.execute("echo", param, result, 5.0);
        case Kind::Within:
            return client.executeWithin("echo", param, result, 5.0);
        case Kind::Once:
            return client.executeOnce("echo", param, result, 5.0, 10.0);
        case Kind::Upload:
            return client.executeUpload("echo", param, result, 5.0, 10.0);
    }
    return false;
}

class ClosingServer : public ::testing::Test {
protected:
    void SetUp() override {
        server.setMethod("echo", [](const XmlRpcValue& params) { return params; });
        ASSERT_TRUE(server.start()) << server.error();
        clientPtr = std::make_unique<WatchedClient>(server.address().c_str(), server.port());
    }
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    std::unique_ptr<WatchedClient> clientPtr;
    WatchedClient& client() { return *clientPtr; }
};

struct ClosingCase {
    ClosingReply reply;
    Kind kind;
};

class ClosingReplies : public ClosingServer, public ::testing::WithParamInterface<ClosingCase> {};

// The reply says the connection ends: the client closes its side once it
// has read it, so the next call never goes into the server's closing
// socket (a call that goes once failed every other time with the
// server's reset).
TEST_P(ClosingReplies, EndTheConnectionAndTheNextCallGoesOnAFreshOne) {
    server.setFaults("echo", MethodFaults{.closingReply = GetParam().reply});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(call(client(), GetParam().kind, i)) << "call " << i;
        EXPECT_FALSE(client().hasSocket()) << "the connection the server closes is kept after call " << i;
    }
    EXPECT_EQ(server.countCalls("echo"), 3u) << "a call went twice";
    EXPECT_EQ(server.connectionsAccepted(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosingReplies,
                         ::testing::Values(ClosingCase{ClosingReply::Http10, Kind::Once},
                                           ClosingCase{ClosingReply::Http10, Kind::Within},
                                           ClosingCase{ClosingReply::ConnectionClose, Kind::Once},
                                           ClosingCase{ClosingReply::ConnectionClose, Kind::Upload}),
                         [](const auto& info) {
                             return std::string(info.param.reply == ClosingReply::Http10
                                                    ? "Http10"
                                                    : "ConnectionClose") +
                                    kindName(info.param.kind);
                         });

class ResetKeptConnection : public ClosingServer, public ::testing::WithParamInterface<Kind> {};

// The server closes the kept connection without reading the next request
// (its bytes unread, so the close is a reset): the request reached no
// server, and goes once more on a fresh connection whatever the call's
// kind; the server ran it once.
TEST_P(ResetKeptConnection, SendsTheRequestOnceMoreOnAFreshConnection) {
    server.setFaults("echo", MethodFaults{.closeAtNextRequest = true, .times = 1});
    ASSERT_TRUE(call(client(), GetParam(), 1));
    EXPECT_TRUE(call(client(), GetParam(), 2)) << "failure " << static_cast<int>(client().lastFailure());
    EXPECT_EQ(client().lastFailure(), Failure::None);
    EXPECT_EQ(server.countCalls("echo"), 2u);
    EXPECT_EQ(server.connectionsAccepted(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResetKeptConnection,
                         ::testing::Values(Kind::Execute, Kind::Within, Kind::Once, Kind::Upload),
                         [](const auto& info) { return std::string(kindName(info.param)); });

// The server closes the kept connection after it read the next request and
// before it answered: it may have run the call, so a call that goes once is
// not sent again.
TEST_F(ClosingServer, AKeptConnectionClosedAfterTheRequestStaysOneSendAndAFailure) {
    ASSERT_TRUE(call(client(), Kind::Once, 1));
    server.setFaults("echo", MethodFaults{.closeWithoutReply = true, .times = 1});
    EXPECT_FALSE(call(client(), Kind::Once, 2));
    EXPECT_EQ(client().lastFailure(), Failure::ClosedWithoutReply);
    EXPECT_EQ(server.countCalls("echo"), 2u) << "sent again";
    EXPECT_TRUE(call(client(), Kind::Once, 3)) << "the next call goes on a fresh connection";
}

// Serves one call at a time and keeps each connection; after the first
// reply it closes the first connection only when cued, so the test can put
// that close between the client's look at its kept connection and the
// request it sends there.
class CuedClosePeer {
public:
    CuedClosePeer() {
        thread_ = std::thread([this] { serve(); });
    }
    ~CuedClosePeer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cued_.notify_all();
        thread_.join();
    }

    bool ok() const { return listener_.ok(); }
    const std::string& address() const { return listener_.address(); }
    int port() const { return listener_.port(); }
    void cue() {
        {
            std::lock_guard lock(mutex_);
            cue_ = true;
        }
        cued_.notify_all();
    }
    // Requests read whole: calls the peer ran.
    int requests() const { return requests_; }
    int connections() const { return connections_; }

private:
    void serve() {
        while (!stopping()) {
            pollfd p{listener_.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const bool first = connections_++ == 0;
            while (answerOne(fd)) {
                if (!first) continue;
                std::unique_lock lock(mutex_);
                cued_.wait(lock, [this] { return cue_ || stop_; });
                break;
            }
            ::close(fd);
        }
    }
    // Reads one request whole and answers it; false at the client's close.
    bool answerOne(int fd) {
        std::string request;
        char buffer[4096];
        for (;;) {
            const auto scan = XmlRpc::scanReplyHeader(request);
            if (scan.status == XmlRpc::XmlRpcReplyHeader::Status::Complete &&
                request.size() >= scan.bodyOffset + static_cast<std::size_t>(scan.contentLength))
                break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) == 0) {
                if (stopping()) return false;
                continue;
            }
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests_;
        const std::string body =
            "<?xml version=\"1.0\"?><methodResponse><params><param><value><i4>7</i4></value></param>"
            "</params></methodResponse>";
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        return ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size());
    }
    bool stopping() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    vt::test::LoopbackListener listener_;
    std::mutex mutex_;
    std::condition_variable cued_;
    bool cue_ = false;
    bool stop_ = false;
    std::atomic<int> requests_{0};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// The server's close arrives just after the client found its kept
// connection open: the request goes into a socket the server has closed,
// the client reads the end of file first and the reset after it. The
// request reached no server, so a call that goes once goes again.
TEST(CrossingClose, AnEndOfFileThenAResetSendsTheRequestOnceMore) {
    CuedClosePeer peer;
    ASSERT_TRUE(peer.ok());
    WatchedClient client(peer.address().c_str(), peer.port());
    XmlRpcValue result;
    ASSERT_TRUE(client.executeOnce("first", XmlRpcValue(1), result, 5.0, 10.0));
    client.beforeRequest = [&peer](int fd) {
        peer.cue();
        pollfd p{fd, POLLRDHUP, 0};
        EXPECT_EQ(::poll(&p, 1, 5000), 1) << "the server's close never came";
    };
    EXPECT_TRUE(client.executeOnce("second", XmlRpcValue(2), result, 5.0, 10.0))
        << "failure " << static_cast<int>(client.lastFailure());
    EXPECT_EQ(result, XmlRpcValue(7));
    EXPECT_EQ(peer.requests(), 2) << "the crossed request was read";
    EXPECT_EQ(peer.connections(), 2);
}

}  // namespace

// Servers that close the connection between calls: one that says so in its
// reply (HTTP/1.0, "Connection: close"), one that resets a kept connection
// as the next request arrives, one that resets it after it ran the call,
// one whose close crosses the next request (an end of file, then the
// reset), one that closes after it read the request, and one that answers
// and resets at once. Only a close that crossed the request tells for
// certain that the request reached no server: a call that goes once goes
// again only then.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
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
    std::function<void(int fd)> beforeReply;  // once, before the first read of a reply

protected:
    bool setupConnection() override {
        const bool ok = XmlRpcClient::setupConnection();
        if (ok && beforeRequest) std::exchange(beforeRequest, nullptr)(getfd());
        return ok;
    }
    bool readHeader() override {
        if (beforeReply) std::exchange(beforeReply, nullptr)(getfd());
        return XmlRpcClient::readHeader();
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

struct ResetCase {
    const char* name;
    MethodFaults fault;
    Kind kind;
    bool sentAgain;  // the call goes once more on a fresh connection and succeeds
};
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class ResetKeptConnection : public ClosingServer, public ::testing::WithParamInterface<ResetCase> {};

// The server resets the kept connection before any reply byte, with no end
// of file before the reset and none of the request acknowledged: it left
// the request unread, or it read it, ran it and reset before its kernel
// acknowledged anything (a delayed acknowledgement waits about 40 ms). The
// client cannot tell the two apart, so a call that may go twice goes once
// more on a fresh connection, and one that goes once ends as a broken call,
// not sent again (it was, and the server ran it twice).
TEST_P(ResetKeptConnection, SendsAgainOnlyACallThatMayGoTwice) {
    const ResetCase& c = GetParam();
    // The reset comes at the second call: with the first reply, or with the second request.
    const bool read = c.fault.resetAfterRunning;  // the server logs a request it read
    if (!read) server.setFaults("echo", c.fault);
    ASSERT_TRUE(call(client(), c.kind, 1));
    if (read) server.setFaults("echo", c.fault);
    if (c.sentAgain) {
        EXPECT_TRUE(call(client(), c.kind, 2)) << "failure " << static_cast<int>(client().lastFailure());
        EXPECT_EQ(client().lastFailure(), Failure::None);
        EXPECT_EQ(server.countCalls("echo"), read ? 3u : 2u);
    } else {
        EXPECT_FALSE(call(client(), c.kind, 2));
        EXPECT_EQ(client().lastFailure(), Failure::Broken);
        EXPECT_EQ(server.countCalls("echo"), read ? 2u : 1u) << "sent again";
    }
    EXPECT_EQ(server.connectionsAccepted(), c.sentAgain ? 2u : 1u);
    EXPECT_TRUE(call(client(), c.kind, 3)) << "the next call goes on a fresh connection";
}

const MethodFaults kResetUnread{.closeAtNextRequest = true, .times = 1};
const MethodFaults kResetAfterRunning{.resetAfterRunning = true, .times = 1};

INSTANTIATE_TEST_SUITE_P(Table, ResetKeptConnection,
                         ::testing::Values(ResetCase{"UnreadExecute", kResetUnread, Kind::Execute, true},
                                           ResetCase{"UnreadWithin", kResetUnread, Kind::Within, true},
                                           ResetCase{"UnreadOnce", kResetUnread, Kind::Once, false},
                                           ResetCase{"UnreadUpload", kResetUnread, Kind::Upload, false},
                                           ResetCase{"RunExecute", kResetAfterRunning, Kind::Execute, true},
                                           ResetCase{"RunWithin", kResetAfterRunning, Kind::Within, true},
                                           ResetCase{"RunOnce", kResetAfterRunning, Kind::Once, false},
                                           ResetCase{"RunUpload", kResetAfterRunning, Kind::Upload, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TakenCase {
    const char* name;
    MethodFaults fault;
    std::size_t bytes;  // of the request's base64 value; 0: a number
};
void PrintTo(const TakenCase& c, std::ostream* os) {
    *os << c.name;
}

class TakenThenClosed : public ClosingServer, public ::testing::WithParamInterface<TakenCase> {};

// The server takes the request on a kept connection (it reads it all, or
// 300 KB of an upload), then sends its end of file and resets 300 ms
// later: the end of file and the reset of a close that crossed the
// request, but the server acknowledged the bytes it read, so the request
// reached it and a call that goes once is not sent again (a delete ran
// twice, an upload went again whole, while the count of acknowledged
// bytes was read where the kernel puts none).
TEST_P(TakenThenClosed, IsNotSentAgain) {
    const TakenCase& c = GetParam();
    ASSERT_TRUE(call(client(), Kind::Once, 1));
    server.setFaults("echo", c.fault);
    XmlRpcValue result;
    EXPECT_FALSE(c.bytes == 0
                     ? call(client(), Kind::Once, 2)
                     : client().executeUpload("echo", XmlRpcValue(std::vector<unsigned char>(c.bytes, 7)),
                                              result, 5.0, 10.0));
    // A close or a reset, as it met the request on its way: no reply.
    EXPECT_TRUE(client().lastFailure() == Failure::ClosedWithoutReply ||
                client().lastFailure() == Failure::Broken)
        << "failure " << static_cast<int>(client().lastFailure());
    EXPECT_EQ(server.countCalls("echo"), 2u) << "sent again";
    EXPECT_EQ(server.connectionsAccepted(), 1u);
    EXPECT_TRUE(call(client(), Kind::Once, 3)) << "the next call goes on a fresh connection";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TakenThenClosed,
    ::testing::Values(TakenCase{"Run", {.resetAfterRunning = true, .endOfFileFirst = true, .times = 1}, 0},
                      TakenCase{"UploadPartlyRead",
                                {.resetMidRequest = true, .endOfFileFirst = true, .times = 1},
                                600 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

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

// Reads one request whole from fd; false when the client closes first or
// `stopping` says so.
bool readRequest(int fd, const std::function<bool()>& stopping) {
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
    return true;
}

// Answers a request with 7.
bool sendReply(int fd) {
    const std::string body =
        "<?xml version=\"1.0\"?><methodResponse><params><param><value><i4>7</i4></value></param>"
        "</params></methodResponse>";
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    return ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reply.size());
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
        if (!readRequest(fd, [this] { return stopping(); })) return false;
        ++requests_;
        return sendReply(fd);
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

struct CrossingCase {
    Kind kind;
    std::size_t bytes;  // of the request's base64 value; 0: a number
};
void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << kindName(c.kind) << " " << c.bytes;
}

class CrossingClose : public ::testing::TestWithParam<CrossingCase> {};

// The server closes its idle kept connection (an end of file) just after
// the client found it open: the request goes into a socket the server has
// closed, which acknowledges none of it and answers it with a reset. The
// request certainly reached no server, so every kind of call goes once
// more on a fresh connection; a large request meets the reset on a write.
TEST_P(CrossingClose, AnEndOfFileThenAResetSendsTheRequestOnceMore) {
    const CrossingCase& c = GetParam();
    CuedClosePeer peer;
    ASSERT_TRUE(peer.ok());
    WatchedClient client(peer.address().c_str(), peer.port());
    ASSERT_TRUE(call(client, c.kind, 1));
    client.beforeRequest = [&peer](int fd) {
        peer.cue();
        pollfd p{fd, POLLRDHUP, 0};
        EXPECT_EQ(::poll(&p, 1, 5000), 1) << "the server's close never came";
    };
    XmlRpcValue result;
    const bool ok = c.bytes == 0
                        ? call(client, c.kind, 2)
                        : client.executeUpload("upload", XmlRpcValue(std::vector<unsigned char>(c.bytes, 7)),
                                               result, 5.0, 10.0);
    EXPECT_TRUE(ok) << "failure " << static_cast<int>(client.lastFailure());
    EXPECT_EQ(peer.requests(), 2) << "the crossed request was read";
    EXPECT_EQ(peer.connections(), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrossingClose,
                         ::testing::Values(CrossingCase{Kind::Execute, 0}, CrossingCase{Kind::Within, 0},
                                           CrossingCase{Kind::Once, 0}, CrossingCase{Kind::Upload, 0},
                                           CrossingCase{Kind::Upload, 1024 * 1024}),
                         [](const auto& info) {
                             return std::string(kindName(info.param.kind)) +
                                    (info.param.bytes > 0 ? "Large" : "");
                         });

// A server that answers and resets the connection at once: reply and
// reset are both there when the client reads, and the reply is the call's
// (it was dropped, the read's reset taken for a broken call). A sensor
// that refuses the rest of a request answers so.
TEST(ResetAfterReply, TheReplyBeforeTheResetIsRead) {
    vt::test::LoopbackListener listener;
    ASSERT_TRUE(listener.ok());
    std::thread peer([&listener] {
        const int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        if (readRequest(fd, [] { return false; })) sendReply(fd);
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd);
    });
    WatchedClient client(listener.address().c_str(), listener.port());
    client.beforeReply = [](int fd) {
        pollfd p{fd, 0, 0};  // a reset shows as an error or a hang-up
        EXPECT_EQ(::poll(&p, 1, 5000), 1) << "the reset never came";
    };
    XmlRpcValue result;
    EXPECT_TRUE(client.executeOnce("echo", XmlRpcValue(1), result, 5.0, 10.0))
        << "failure " << static_cast<int>(client.lastFailure());
    EXPECT_EQ(result, XmlRpcValue(7));
    peer.join();
}

}  // namespace

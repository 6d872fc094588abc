// The simulator's XML-RPC server against clients that misbehave on purpose:
// endless headers, huge bodies, silence, drips, no descriptors or threads
// left. Each bound is set small so the tests stay fast.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "loopback_address.h"
#include "raw_client.h"
#include "sim/method_call.h"
#include "sim/request_reader.h"
#include "sim/xmlrpc_server.h"

using namespace std::chrono_literals;
using vt::sim::RequestReader;
using vt::sim::ServerLimits;
using XmlRpc::XmlRpcValue;

namespace {

using vt::test::call;
using vt::test::eventually;
using vt::test::kPatience;
using vt::test::RawClient;
using vt::test::request;

// Each test calls start, with the small limits or changed ones, before opening clients. echo
// returns its parameters; big returns a string of 8 MiB (8 << 20 bytes), which no small socket
// buffer holds.
class HostileClient : public ::testing::Test {
protected:
    void start(ServerLimits limits = small()) {
        server.setLimits(limits);
        server.setMethod("echo", [](const XmlRpcValue& params) { return params; });
        server.setMethod("big", [](const XmlRpcValue&) { return XmlRpcValue(std::string(8 << 20, 'x')); });
        ASSERT_TRUE(server.start()) << server.error();
    }
    static ServerLimits small() {
        ServerLimits limits;
        // Header 1 KiB, body 64 KiB, and all connections together 256 KiB; tests that need a
        // tighter budget lower these.
        limits.request.maxHeaderBytes = 1024;
        limits.request.maxBodyBytes = 64 * 1024;
        limits.maxBufferedBytes = 256 * 1024;
        // Far beyond kPatience: only the limit a test is about closes its connections.
        limits.idleTimeout = 60s;
        limits.requestTimeout = 120s;
        limits.acceptBackoff = 50ms;
        return limits;
    }
    RawClient client() { return RawClient(server.address(), server.port()); }
    // True once the server has logged any echo call, which proves a connection was read and
    // dispatched.
    bool answers(RawClient& c) {
        return c.send(request(call("echo", "<param><value><i4>7</i4></value></param>"))) &&
               eventually([&] { return server.countCalls("echo") > 0; });
    }

    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
};

TEST_F(HostileClient, HeaderWithoutBlankLineIsCutAtItsLimit) {
    start();
    RawClient c = client();
    ASSERT_TRUE(c.connected());
    std::string lines;
    // Two hundred lines of 13 to 15 bytes come to about 2.9 KB, near three times the 1024-byte
    // header limit, and no blank line ever ends the header.
    for (int i = 0; i < 200; ++i) lines += "X-Filler: " + std::to_string(i) + "\r\n";
    c.send("POST /RPC2 HTTP/1.1\r\n");
    c.send(lines);
    EXPECT_TRUE(c.closedWithin(kPatience)) << "the header grew without bound";
    // Closing must also give the connection's bytes back to the shared count.
    EXPECT_TRUE(eventually([&] { return server.bytesBuffered() == 0; }));
}

TEST_F(HostileClient, BodyOverTheLimitAndBadLengthsAreRefusedAtTheHeader) {
    start();
    // 65537 is one past the 64 KiB body limit. The others overflow, are negative, are zero or are
    // not a number. Each connection must close without its body being read.
    for (const char* length : {"65537", "99999999999999999999999", "-5", "0", "ten"}) {
        RawClient c = client();
        c.send(std::string("POST /RPC2 HTTP/1.1\r\nContent-length: ") + length + "\r\n\r\n<methodCall>");
        EXPECT_TRUE(c.closedWithin(kPatience)) << "Content-length: " << length;
    }
    EXPECT_EQ(server.calls().size(), 0u);
}

TEST_F(HostileClient, BytesHeldByAllConnectionsStayWithinTheBudget) {
    ServerLimits limits = small();
    // With 100 KiB for all, one 60 KiB body fits but two (120 KiB) do not.
    limits.maxBufferedBytes = 100 * 1024;
    start(limits);
    // 60 KiB is 61440 bytes, short of the announced 65000, so no request completes and every body
    // stays buffered.
    const std::string body(60 * 1024, 'x');
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.address(), server.port()));
        // Each sends most of a request that is allowed on its own.
        clients.back()->send("POST /RPC2 HTTP/1.1\r\nContent-length: 65000\r\n\r\n");
        clients.back()->send(body);
    }
    int closed = 0;
    EXPECT_TRUE(eventually([&] {
        closed = 0;
        // A short check per client; eventually retries until at least two have closed.
        for (auto& c : clients) closed += c->closedWithin(5ms) ? 1 : 0;
        return closed >= 2;
    })) << "four times 60 KiB do not fit in 100 KiB; closed "
        << closed;
    EXPECT_LE(server.bytesBuffered(), limits.maxBufferedBytes);
    // Destroying the clients closes their sockets, and the server must then release all the bytes
    // they held.
    clients.clear();
    EXPECT_TRUE(eventually([&] { return server.bytesBuffered() == 0; }));
    RawClient after = client();
    EXPECT_TRUE(answers(after)) << "the budget is given back";
}

TEST_F(HostileClient, IdleAndSlowConnectionsAreLetGo) {
    ServerLimits limits = small();
    // The silent and halfway connections can end on either timeout. The drip, which is never idle
    // for 150 ms, can only end on the 400 ms request time.
    limits.idleTimeout = 150ms;
    limits.requestTimeout = 400ms;
    start(limits);

    RawClient silent = client();
    EXPECT_TRUE(silent.closedWithin(kPatience)) << "a connection that sends nothing";

    RawClient halfway = client();
    halfway.send("POST /RPC2 HTTP/1.1\r\nContent-length: 500\r\n\r\n<methodCall>");
    EXPECT_TRUE(halfway.closedWithin(kPatience)) << "a request that stops halfway";

    // One byte well within the idle time, again and again.
    RawClient drip = client();
    const std::string whole = request(call("echo"));
    const auto begun = std::chrono::steady_clock::now();
    bool open = true;
    for (std::size_t i = 0; i < whole.size() && open; ++i) {
        open = drip.send(whole.substr(i, 1));
        pollfd p{drip.fd(), POLLIN, 0};
        // Waits up to 40 ms per byte, well inside the 150 ms idle time.
        if (::poll(&p, 1, 40) > 0) break;  // closed (or, wrongly, answered)
    }
    EXPECT_TRUE(drip.closedWithin(kPatience));
    // Dripped whole, the request would take about 7 s.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
    EXPECT_EQ(server.countCalls("echo"), 0u) << "the dripped request was not read whole";
}

TEST_F(HostileClient, ClientThatReadsNoReplyIsLetGo) {
    ServerLimits limits = small();
    limits.idleTimeout = 200ms;
    start(limits);
    RawClient c = client();
    int small = 4096;
    // Shrinks the client's receive buffer so the 8 MiB reply stalls in the server's writes. The
    // server must drop a connection that is stuck sending, not only one that is silent.
    setsockopt(c.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    c.send(request(call("big")));
    ASSERT_TRUE(server.waitForCalls("big", 1, kPatience));
    // 8 MiB do not fit in the socket buffers; the client reads none of it.
    EXPECT_TRUE(eventually([&] { return server.connectionsOpen() == 0; }, 30s));
}

TEST_F(HostileClient, NoDescriptorsLeftMakesTheAcceptLoopWaitNotSpin) {
    start();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // The limit holds for the whole process, server included; 256 keeps the filling loop short.
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    // Opens until the system refuses, taking every descriptor under the limit; the close below
    // frees exactly one, for the client's socket.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    ASSERT_FALSE(fillers.empty());
    ::close(fillers.back());
    fillers.pop_back();
    // The client takes the last descriptor: the server's accept finds none.
    auto c = std::make_unique<RawClient>(server.address(), server.port());
    ASSERT_TRUE(c->connected());

    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    // Over 300 ms, an accept loop that waits between tries uses little processor time; one that
    // retries at once would use most of the 300 ms.
    std::this_thread::sleep_for(300ms);
    getrusage(RUSAGE_SELF, &after);
    const auto cpu = [](const rusage& u) {
        // Adds user and system time into one duration; the microsecond parts may add past a
        // second, and the sum still counts them.
        return std::chrono::seconds(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               std::chrono::microseconds(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    const auto used = cpu(after) - cpu(before);

    // Restored before the checks, so the server can accept the waiting connection and later tests
    // run under the saved limit.
    for (int fd : fillers) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_LT(used, 100ms) << "the accept loop spun while no descriptor was free";
    EXPECT_TRUE(answers(*c)) << "once descriptors are free the waiting connection is served";
}

TEST_F(HostileClient, ConnectionWithoutAThreadIsRefusedAndTheServerGoesOn) {
    std::atomic<int> starts{0};
    server.setThreadStarter([&](std::function<void()> f) {
        // Only the first start throws, with the error a thread start gives when resources run
        // short; later starts create real threads.
        if (starts++ == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(f));
    });
    start();
    RawClient refused = client();
    // The connection whose thread could not start is closed, not left open.
    EXPECT_TRUE(refused.closedWithin(kPatience));
    RawClient next = client();
    EXPECT_TRUE(answers(next));
}

TEST_F(HostileClient, MethodNameIsReadFromTheBodyNotFromAHeaderLine) {
    start();
    RawClient c = client();
    // The extra header line holds a methodName tag; only the name in the body may be dispatched.
    c.send(request(call("echo"), "X-Note: <methodName>evil</methodName>\r\n"));
    ASSERT_TRUE(server.waitForCalls("echo", 1, kPatience));
    EXPECT_EQ(server.countCalls("evil"), 0u);
}

TEST_F(HostileClient, CallLogKeepsTheLatestCallsAndLargeRequestsAsSizeAndDigest) {
    ServerLimits limits = small();
    // The log holds three calls, and a request over 400 bytes is logged as size and digest instead
    // of its bytes.
    limits.maxLoggedCalls = 3;
    limits.loggedRequestBytes = 400;
    start(limits);
    RawClient c = client();
    // Six calls go out: five small ones carrying 0 to 4, then the large one. The log must keep
    // only the calls for 3, 4 and the large one.
    for (int i = 0; i < 5; ++i)
        c.send(request(call("echo", "<param><value><i4>" + std::to_string(i) + "</i4></value></param>")));
    const std::string large = request(
        call("echo", "<param><value><string>" + std::string(1000, 'y') + "</string></value></param>"));
    c.send(large);
    ASSERT_TRUE(eventually([&] {
        auto calls = server.calls();
        // The large call was sent last on this connection, so its size at the end of the log shows
        // all six were handled.
        return !calls.empty() && calls.back().size == large.size();
    }));
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].params[0], XmlRpcValue(3));
    EXPECT_EQ(calls[1].params[0], XmlRpcValue(4));
    // A small call keeps its raw bytes whole.
    EXPECT_EQ(calls[1].raw.size(), calls[1].size);
    // The large call keeps neither bytes nor parameters, only its size and digest.
    EXPECT_TRUE(calls[2].raw.empty());
    EXPECT_EQ(calls[2].params.size(), 0);
    EXPECT_EQ(calls[2].digest, vt::sim::requestDigest(large));
    EXPECT_NE(calls[2].digest, vt::sim::requestDigest(calls[1].raw));
}

// The digest reads its bytes in four lanes of 32 at a time and the rest
// one by one: a change of any one byte, in any lane or in the rest, shows.
TEST(RequestDigestTest, EveryByteCounts) {
    // The lengths fall below, at and just past 32 and 64, so changed bytes land both in full
    // blocks and in the rest read byte by byte.
    for (const std::size_t length : {1u, 7u, 31u, 32u, 33u, 64u, 100u}) {
        std::string bytes(length, 'a');
        const uint64_t digest = vt::sim::requestDigest(bytes);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = bytes;
            changed[at] = 'b';
            EXPECT_NE(vt::sim::requestDigest(changed), digest) << "byte " << at << " of " << length;
        }
        // Appending a zero byte must change the digest as well, so the length counts.
        EXPECT_NE(vt::sim::requestDigest(bytes + '\0'), digest) << "a byte more, of " << length;
    }
}

TEST_F(HostileClient, LargeRequestsKeepTheirBytesWhenATestAsks) {
    ServerLimits limits = small();
    limits.loggedRequestBytes = 400;
    // Keeps the raw bytes of a call that, at over 400 bytes, would otherwise be logged as size and
    // digest only.
    limits.keepLargeRequests = true;
    start(limits);
    RawClient c = client();
    const std::string large = request(
        call("echo", "<param><value><string>" + std::string(1000, 'y') + "</string></value></param>"));
    c.send(large);
    ASSERT_TRUE(server.waitForCalls("echo", 1, kPatience));
    EXPECT_EQ(server.calls()[0].raw, large);
    // The parameter is still parsed: its string holds the 1000 characters.
    EXPECT_EQ(server.calls()[0].params[0].size(), 1000);
}

// The reader on its own: pieces of any size, each byte searched once.
TEST(RequestReaderTest, DrippedRequestsAreReadWholeAndEachByteIsSearchedOnce) {
    const std::string body =
        call("echo", "<param><value><string>" + std::string(200000, 'z') + "</string></value></param>");
    // Two requests back to back, the first with a body over 200 KB, so pieces end inside headers,
    // inside the body and across the boundary between them.
    const std::string two = request(body) + request(call("echo"));
    for (std::size_t piece : {1u, 7u, 4096u}) {
        RequestReader reader;
        std::vector<std::string> got;
        for (std::size_t i = 0; i < two.size(); i += piece) {
            reader.append(std::string_view(two).substr(i, piece));
            while (reader.status() == RequestReader::Status::Ready) got.push_back(reader.take());
            // Before the first request is taken, the name may be absent even after the header is
            // complete, until enough body arrives; once present it must be echo.
            if (reader.headerComplete() && got.empty()) {
                if (auto name = reader.methodName()) {
                    EXPECT_EQ(*name, "echo");
                }
            }
        }
        ASSERT_EQ(got.size(), 2u) << "pieces of " << piece;
        EXPECT_EQ(got[0], request(body));
        EXPECT_EQ(got[1], request(call("echo")));
        // Searching each byte once stays within twice the input; rescanning the buffer for every
        // 1-byte piece would go far past it.
        EXPECT_LE(reader.bytesExamined(), 2 * two.size()) << "pieces of " << piece;
    }
}

// The first base64 value of a large body is decoded while it arrives, in
// pieces of any size, and the method call takes those bytes: it reads as
// it reads without them. Inside an array the value is read the usual way
// (the bytes decoded early stay unused), and so is a body below the size.
TEST(RequestReaderTest, LargeBase64IsDecodedWhileItArrives) {
    vt::sim::RequestLimits limits;
    // Bodies of 1024 bytes or more have their first base64 value decoded as it arrives; the small
    // case stays below that.
    limits.decodeWhileArrivingFrom = 1024;
    XmlRpcValue::BinaryData image(5000);
    // 5000 bytes encode to about 6.7 KB of base64, well past the 1024-byte threshold.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 37 % 253);
    std::string text;
    XmlRpcValue::appendBase64(text, image.data(), image.size());
    const std::string value = "<value><base64>" + text + "</base64></value>";
    struct Case {
        const char* name;
        std::string body;
        bool taken;
    };
    const Case cases[] = {
        {"first parameter",
         call("xmlSWU", "<param>" + value + "</param><param><value><i4>3</i4></value></param>"), true},
        {"second parameter",
         call("xmlSWU", "<param><value><i4>3</i4></value></param><param>" + value + "</param>"), true},
        {"inside an array",
         call("xmlSWU", "<param><value><array><data>" + value + "</data></array></value></param>"), false},
        {"small", call("xmlSWU", "<param><value><base64>QUJD</base64></value></param>"), false},
    };
    for (const Case& c : cases) {
        std::string method;
        XmlRpcValue expected;
        // expected comes from parsing the whole body in one go, and every piece size below must
        // give the same parameters.
        ASSERT_TRUE(vt::sim::parseMethodCall(c.body, method, expected)) << c.name;
        const std::string whole = request(c.body);
        for (std::size_t piece : {1u, 7u, 4096u}) {
            RequestReader reader(limits);
            // Appending stops at Ready, so the reader is given nothing past the one request.
            for (std::size_t i = 0; i < whole.size() && reader.status() != RequestReader::Status::Ready;
                 i += piece)
                reader.append(std::string_view(whole).substr(i, piece));
            ASSERT_EQ(reader.status(), RequestReader::Status::Ready) << c.name;
            const std::size_t bodyOffset = reader.bodyOffset();
            vt::sim::DecodedBase64 decoded;
            const std::string raw = reader.take(&decoded);
            // bodyOffset is read before take, and decoded.start and decoded.end are offsets into
            // this body.
            const std::string_view body = std::string_view(raw).substr(bodyOffset);
            if (c.taken) {
                // The decoded span must be exactly the base64 text of the first value, and its
                // bytes the image, whatever the piece size.
                EXPECT_EQ(body.substr(decoded.start, decoded.end - decoded.start), text) << c.name;
                EXPECT_TRUE(decoded.bytes == image) << c.name << ", pieces of " << piece;
            }
            XmlRpcValue params;
            // Given &decoded, the parse must still give the same parameters as the parse without
            // it.
            ASSERT_TRUE(vt::sim::parseMethodCall(body, method, params, nullptr, &decoded)) << c.name;
            EXPECT_EQ(params, expected) << c.name << ", pieces of " << piece;
            if (c.taken) {
                EXPECT_TRUE(decoded.bytes.empty()) << c.name << ": the parameter took the bytes";
            }
            EXPECT_LE(reader.bytesExamined(), 2 * whole.size()) << c.name << ", pieces of " << piece;
        }
    }
}

// This process's resident memory in bytes.
std::size_t residentBytes() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    // The second field of statm is the resident page count. The function returns 0 if the file
    // cannot be opened or read.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A client that announces a body of 60 MB and sends the start of a base64
// value makes the reader write to no more memory than that start decodes
// to: its room for the decoded bytes is taken, not filled.
TEST(RequestReaderTest, AnnouncedMegabytesAreNotTouchedBeforeTheyCome) {
    vt::sim::SpareBuffers spare(64 * 1024 * 1024);
    // The reader takes its room for decoded bytes from a spare pool of 64 MiB, more than the 60
    // MiB announced.
    RequestReader reader({}, &spare);
    const std::string head =
        "POST /RPC2 HTTP/1.1\r\nContent-length: " + std::to_string(60 * 1024 * 1024) +
        "\r\n\r\n<?xml version=\"1.0\"?><methodCall><methodName>xmlSWU</methodName><params>"
        "<param><value><base64>";
    const std::size_t before = residentBytes();
    // 4096 base64 characters decode to 3072 bytes, and the rest of the announced body has not
    // come.
    reader.append(head + std::string(4096, 'A'));
    EXPECT_EQ(reader.status(), RequestReader::Status::NeedMore);
    // Growth under 16 MiB shows that the room for 60 MiB was taken but not written.
    EXPECT_LT(residentBytes(), before + 16 * 1024 * 1024);
}

TEST(RequestReaderTest, HeaderEndsAtTheFirstEmptyLineOfEitherKind) {
    // The three heads use CRLF lines, bare LF lines, and CRLF lines ended by a bare LF blank line.
    // The header name comes in varied case, with no space, a space, or a space and tab after the
    // colon.
    for (const std::string head :
         {"POST / HTTP/1.1\r\nContent-length: 3\r\n\r\n", "POST / HTTP/1.1\nContent-Length:3\n\n",
          "POST / HTTP/1.1\r\nCONTENT-LENGTH: \t3\n\n"}) {
        RequestReader reader;
        reader.append(head + "abcdef");
        ASSERT_EQ(reader.status(), RequestReader::Status::Ready) << head;
        EXPECT_EQ(reader.bodyOffset(), head.size());
        // Content-length 3 takes abc, and def stays buffered as the start of a next request.
        EXPECT_EQ(reader.take(), head + "abc");
        EXPECT_EQ(reader.buffered(), 3u);
    }
}

}  // namespace

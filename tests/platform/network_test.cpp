/*
 * Tests the vt IPv4 helpers: parsing and formatting dotted addresses, a UDP socket on loopback,
 * and an ICMP echo socket. Each socket test uses its own host number on the block from
 * processLoopback24, so the tests' traffic cannot meet. The ICMP tests skip when neither a ping
 * nor a raw socket may be opened. Two of them count the thread's voluntary context switches to
 * tell a wait that sleeps from one that is woken or spins.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "loopback_subnet.h"
#include "platform/icmp_echo.h"
#include "platform/ipv4.h"
#include "platform/udp_socket.h"

namespace {

using namespace std::chrono_literals;

// Adds host to the address from processLoopback24; the tests pass 3, 4, 5 and 6, one number per
// test.
uint32_t ownLoopbackAddress(uint32_t host) {
    return vt::test::processLoopback24() + host;
}

struct Ipv4Case {
    const char* name;
    const char* text;
    bool valid;
    uint32_t value;
};

class ParseIpv4 : public ::testing::TestWithParam<Ipv4Case> {};

TEST_P(ParseIpv4, ReadsOnlyFourDecimalOctets) {
    auto parsed = vt::parseIpv4(GetParam().text);
    ASSERT_EQ(parsed.has_value(), GetParam().valid);
    if (parsed) {
        EXPECT_EQ(*parsed, GetParam().value);
        EXPECT_EQ(vt::formatIpv4(*parsed), GetParam().text) << "the text comes back unchanged";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseIpv4,
                         ::testing::Values(Ipv4Case{"Loopback", "127.0.0.1", true, 0x7F000001u},
                                           Ipv4Case{"Extremes", "255.0.255.0", true, 0xFF00FF00u},
                                           Ipv4Case{"ThreeParts", "10.1.2", false, 0},
                                           Ipv4Case{"ShortForm", "10.1", false, 0},
                                           Ipv4Case{"OctetTooLarge", "10.1.2.256", false, 0},
                                           Ipv4Case{"Hex", "0x7f.0.0.1", false, 0},
                                           Ipv4Case{"TrailingText", "10.1.2.3 x", false, 0},
                                           Ipv4Case{"Null", nullptr, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UdpSocket, AConnectedSocketLearnsOfTheRefusalAtOnce) {
    vt::UdpSocket socket;
    ASSERT_EQ(socket.open(), 0);
    // The test expects nothing bound at port 9 of this address, so loopback answers with a
    // port-unreachable error. A connected UDP socket has that error reported to it.
    ASSERT_EQ(socket.connect({ownLoopbackAddress(3), 9}), 0);
    const std::byte datagram[4]{};
    ASSERT_EQ(socket.send(datagram), 0);
    ASSERT_EQ(socket.waitReadable(5s), 1) << "the refusal wakes the wait";
    std::byte buffer[16];
    // The pending error comes out of receive as a negative errno, not as data.
    EXPECT_EQ(socket.receive(buffer), -ECONNREFUSED);
}

TEST(UdpSocket, ExchangesDatagramsAndNamesThePeer) {
    vt::UdpSocket server, client;
    ASSERT_EQ(server.open(), 0);
    ASSERT_EQ(server.bind({ownLoopbackAddress(4), 0}), 0);
    auto local = server.localEndpoint();
    EXPECT_EQ(local.address, ownLoopbackAddress(4));
    // Binding port 0 lets the system choose the port, which localEndpoint then reports.
    ASSERT_NE(local.port, 0);
    ASSERT_EQ(client.open(), 0);
    const std::byte ping[3]{std::byte{1}, std::byte{2}, std::byte{3}};
    ASSERT_EQ(client.sendTo(ping, local), 0);
    ASSERT_EQ(server.waitReadable(5s), 1);
    std::byte buffer[2];
    vt::Ipv4Endpoint from;
    // The three-byte datagram is read into two bytes; its third byte is lost with it, so the next
    // receive finds nothing.
    EXPECT_EQ(server.receive(buffer, &from), 2) << "a datagram is cut to the buffer";
    // The client never bound, so its port was assigned by sendTo, and from must carry that port.
    EXPECT_EQ(from.port, client.localEndpoint().port);
    EXPECT_EQ(server.receive(buffer), -EAGAIN) << "nothing more waits";
}

TEST(IcmpEcho, ALoopbackAddressAnswersWithOurSequence) {
    vt::IcmpEcho echo;
    echo.open();
    ASSERT_EQ(echo.error(), 0);
    if (echo.kind() == vt::IcmpEchoKind::None) GTEST_SKIP() << "neither ping nor raw sockets permitted";
    ASSERT_EQ(echo.send(ownLoopbackAddress(5), 4711), 0);
    vt::IcmpEchoReply reply;
    ASSERT_EQ(echo.receive(5s, reply), 1);
    EXPECT_EQ(reply.source, ownLoopbackAddress(5));
    EXPECT_EQ(reply.sequence, 4711);
    // On a raw socket the outgoing request to loopback is also delivered back, and receive must
    // not count it.
    EXPECT_EQ(echo.receive(50ms, reply), 0) << "our own request is not a reply";
}

// Another pinger's replies (a raw socket is handed every echo reply of the
// machine) are dropped before they reach this socket: they do not wake a
// waiting sweep, and its own reply still comes through.
TEST(IcmpEcho, AnotherPingersRepliesDoNotWakeAWait) {
    vt::IcmpEcho waiting, other;
    waiting.open();
    other.open();
    if (waiting.kind() == vt::IcmpEchoKind::None) GTEST_SKIP() << "neither ping nor raw sockets permitted";
    // Drops replies left from earlier traffic so they cannot wake the waiter.
    waiting.drain();
    long switches = -1;
    int got = -1;
    std::thread waiter([&] {
        rusage before{};
        // RUSAGE_THREAD counts only this thread's switches; forty replies waking the waiter would
        // show as about forty.
        getrusage(RUSAGE_THREAD, &before);
        vt::IcmpEchoReply reply;
        got = waiting.receive(600ms, reply);
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        switches = after.ru_nvcsw - before.ru_nvcsw;
    });
    // Forty requests 5 ms apart span about 200 ms, all inside the waiter's 600 ms wait.
    for (uint16_t i = 0; i < 40; ++i) {
        ASSERT_EQ(other.send(ownLoopbackAddress(6), i), 0);
        std::this_thread::sleep_for(5ms);
    }
    waiter.join();
    EXPECT_EQ(got, 0);
    EXPECT_LE(switches, 5) << "woken by the other's replies";
    // After that wait, the waiting socket's own reply must still come through.
    ASSERT_EQ(waiting.send(ownLoopbackAddress(6), 17), 0);
    vt::IcmpEchoReply reply;
    ASSERT_EQ(waiting.receive(5s, reply), 1);
    EXPECT_EQ(reply.sequence, 17);
}

// A wait with nothing to receive sleeps in the system until its deadline.
// Rounded down to whole milliseconds, the wait ended short and spun on zero
// timeouts through the rest: a 1 ms wait never slept at all.
TEST(IcmpEcho, AWaitWithNothingToReceiveSleepsUntilItsDeadline) {
    vt::IcmpEcho echo;
    echo.open();
    ASSERT_EQ(echo.error(), 0);
    if (echo.kind() == vt::IcmpEchoKind::None) GTEST_SKIP() << "neither ping nor raw sockets permitted";
    echo.drain();
    constexpr long kWaits = 20;
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    vt::IcmpEchoReply reply;
    // Twenty 1 ms waits with nothing pending each return 0.
    for (long i = 0; i < kWaits; ++i) EXPECT_EQ(echo.receive(1ms, reply), 0);
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    EXPECT_GE(after.ru_nvcsw - before.ru_nvcsw, kWaits) << "each wait gives up the processor";
}

}  // namespace

/*
 * Joins two network namespaces through one TUN device each and a carrier thread that moves packets
 * between them. make() must run first: it builds the sensor's namespace, then the client's,
 * leaving the calling thread in the client's, and only then starts carry(). carry() reads bare IP
 * packets from each device into a queue for that direction, stamps each with a due time, and
 * writes it to the other device once due. The setters change atomics that carry() reads on each
 * pass. The destructor stops the thread through stop_ and the eventfd before closing any
 * descriptor.
 */
#include "delayed_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <vector>

namespace vt::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kClientDevice = "vtclient";
constexpr const char* kSensorDevice = "vtsensor";

// Reads errno, so call it straight after the failing call, before anything else can change errno.
std::string failed(const std::string& what) {
    return what + " (" + std::strerror(errno) + ")";
}

ifreq deviceRequest(const char* name) {
    ifreq request{};
    // The request is zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name always ends in
    // a zero byte; a longer name is cut short.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return request;
}

void putAddress(sockaddr& into, const char* address) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    inet_pton(AF_INET, address, &in.sin_addr);
    std::memcpy(&into, &in, sizeof in);
}

bool writeSetting(const std::string& path, const char* value) {
    std::ofstream out(path);
    out << value;
    out.flush();
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(out);
}

// In the calling thread's namespace: the device `name` with `local` and
// its peer `peer` (a point-to-point link, so the route to the peer comes
// with it), up. Returns its descriptor, or -1 with `why` set.
int makeDevice(const char* name, const char* local, const char* peer, std::string& why) {
    // Non-blocking, so take() can read until read() fails for an empty device instead of blocking
    // the carrier.
    const int device = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (device < 0) {
        why = failed("no /dev/net/tun");
        return -1;
    }
    ifreq request = deviceRequest(name);
    // IFF_NO_PI: each read yields a bare IP packet starting at its IP header, which is what
    // readSegment expects.
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (::ioctl(device, TUNSETIFF, &request) != 0) {
        why = failed("no TUN device");
        ::close(device);
        return -1;
    }
    // Loopback addresses may leave the loopback device only with this.
    const std::string conf = "/proc/sys/net/ipv4/conf/";
    if (!writeSetting(conf + "all/route_localnet", "1") ||
        !writeSetting(conf + name + "/route_localnet", "1")) {
        why = "route_localnet cannot be set";
        ::close(device);
        return -1;
    }
    const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq address = deviceRequest(name);
    putAddress(address.ifr_addr, local);
    ifreq peerAddress = deviceRequest(name);
    putAddress(peerAddress.ifr_dstaddr, peer);
    ifreq flags = deviceRequest(name);
    // The chain stops at the first failing ioctl. SIOCGIFFLAGS reads the current flags, so IFF_UP
    // and IFF_RUNNING are added to them rather than replacing them.
    bool up = control >= 0 && ::ioctl(control, SIOCSIFADDR, &address) == 0 &&
              ::ioctl(control, SIOCSIFDSTADDR, &peerAddress) == 0 &&
              ::ioctl(control, SIOCGIFFLAGS, &flags) == 0;
    flags.ifr_flags = static_cast<short>(flags.ifr_flags | IFF_UP | IFF_RUNNING);
    up = up && ::ioctl(control, SIOCSIFFLAGS, &flags) == 0;
    if (!up) why = failed(std::string("the device ") + name + " would not come up");
    if (control >= 0) ::close(control);
    if (up) return device;
    ::close(device);
    return -1;
}

// A namespace of the calling thread's own, with the link's device in it.
int makeNamespace(const char* device, const char* local, const char* peer, int& deviceFd, std::string& why) {
    // unshare moves only the calling thread, so the second call in make() goes from the sensor's
    // namespace into the new client namespace.
    if (::unshare(CLONE_NEWNET) != 0) {
        why = failed("no network namespace of its own");
        return -1;
    }
    deviceFd = makeDevice(device, local, peer, why);
    if (deviceFd < 0) return -1;
    // thread-self rather than self, because only this thread changed namespace; the descriptor
    // keeps the namespace reachable for setns().
    const int self = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (self < 0) why = failed("the namespace cannot be named");
    return self;
}

struct Packet {
    Clock::time_point due;
    std::vector<char> bytes;
};

// What the loss mode reads of an IPv4 packet that carries TCP.
struct Segment {
    std::uint16_t sourcePort = 0;
    std::uint16_t destinationPort = 0;
    std::uint32_t sequence = 0;
    std::uint32_t acknowledged = 0;
    bool carriesAck = false;
    bool control = false;  // SYN, FIN or RST
    std::size_t dataBytes = 0;
};

// memcpy allows an unaligned read; T must be 2 or 4 bytes wide.
template <class T>
T networkOrder(const char* at) {
    T value{};
    std::memcpy(&value, at, sizeof value);
    if constexpr (sizeof(T) == 2) return static_cast<T>(ntohs(value));
    return static_cast<T>(ntohl(value));
}

bool readSegment(const char* packet, std::size_t size, Segment& out) {
    constexpr int kTcp = 6;
    // 40 bytes is the smallest IPv4 header plus the smallest TCP header; the high nibble of byte 0
    // is the IP version and byte 9 is the protocol.
    if (size < 40 || (packet[0] >> 4) != 4 || packet[9] != kTcp) return false;
    // The header length is counted in 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
    const std::size_t ipHeader = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
    const auto total = networkOrder<std::uint16_t>(packet + 2);
    if (ipHeader < 20 || size < ipHeader + 20 || total > size) return false;
    const char* tcp = packet + ipHeader;
    const std::size_t tcpHeader = static_cast<std::size_t>((tcp[12] >> 4) & 0x0f) * 4;
    if (total < ipHeader + tcpHeader) return false;
    const auto flags = static_cast<unsigned char>(tcp[13]);
    out.sourcePort = networkOrder<std::uint16_t>(tcp);
    out.destinationPort = networkOrder<std::uint16_t>(tcp + 2);
    out.sequence = networkOrder<std::uint32_t>(tcp + 4);
    out.acknowledged = networkOrder<std::uint32_t>(tcp + 8);
    out.carriesAck = (flags & 0x10) != 0;
    // 0x10 is ACK; 0x07 covers FIN, SYN and RST.
    out.control = (flags & 0x07) != 0;
    // Example: total 52, IP header 20, TCP header 32 (with options) gives 0 data bytes, a bare
    // acknowledgment.
    out.dataBytes = total - ipHeader - tcpHeader;
    return true;
}

// Whole milliseconds, so a time point fits in the atomic long long lossFromMs_.
long long steadyMs(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

}  // namespace

std::string DelayedLink::make() {
    std::string why;
    // Sensor first, client second: each call moves the thread, so it ends up in the client's
    // namespace.
    sensorNamespace_ = makeNamespace(kSensorDevice, kSensorAddress, kClientAddress, sensorDevice_, why);
    if (sensorNamespace_ < 0) return why;
    clientNamespace_ = makeNamespace(kClientDevice, kClientAddress, kSensorAddress, clientDevice_, why);
    if (clientNamespace_ < 0) return why;
    // Used only to wake the carrier's poll().
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return failed("no eventfd");
    carrier_ = std::thread([this] { carry(); });
    return {};
}

DelayedLink::~DelayedLink() {
    if (carrier_.joinable()) {
        stop_ = true;
        const std::uint64_t one = 1;
        // Makes poll() return at once, even with a timeout of -1, so the loop sees stop_.
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
        carrier_.join();
    }
    // Closed only after the join, so carry() never uses a closed descriptor.
    for (int fd : {clientNamespace_, sensorNamespace_, clientDevice_, sensorDevice_, wake_})
        if (fd >= 0) ::close(fd);
}

void DelayedLink::loseOneProbe(Loss what, std::chrono::milliseconds from) {
    lossFromMs_ = steadyMs(Clock::now()) + from.count();
    // loss_ is stored last: a carrier that sees the new mode also sees its start time.
    loss_ = static_cast<int>(what);
}

bool DelayedLink::inSensorNamespace(const std::function<void()>& work) {
    if (sensorNamespace_ < 0 || ::setns(sensorNamespace_, CLONE_NEWNET) != 0) return false;
    work();
    // Goes back to the client's namespace, where make() left the thread; false if it cannot.
    return ::setns(clientNamespace_, CLONE_NEWNET) == 0;
}

void DelayedLink::carry() {
    // What is on its way toward each device, in the order it was sent.
    std::deque<Packet> toSensor;
    std::deque<Packet> toClient;
    std::vector<char> buffer(65536);
    // For the loss mode: what the sensor last acknowledged on each of the
    // client's ports, and the port whose next answer is to be lost.
    std::map<std::uint16_t, std::uint32_t> sensorAcknowledged;
    int answerToLose = -1;
    // Whether the packet just read is the one to lose.
    const auto losesIt = [&](bool fromClient, std::size_t size) {
        Segment segment;
        if (!readSegment(buffer.data(), size, segment)) return false;
        if (!fromClient) {
            // The sensor's answer is the first segment without data to that port after the probe
            // was let through.
            if (segment.destinationPort == answerToLose && segment.dataBytes == 0) {
                answerToLose = -1;
                return true;
            }
            // Keyed by destination port: on this side that is the client's port.
            if (segment.carriesAck) sensorAcknowledged[segment.destinationPort] = segment.acknowledged;
            return false;
        }
        const auto known = sensorAcknowledged.find(segment.sourcePort);
        // Example: the sensor has acknowledged 1001 and the client sends sequence 1000 with no
        // data and no SYN, FIN or RST; that is a probe.
        const bool probe = segment.dataBytes == 0 && !segment.control && known != sensorAcknowledged.end() &&
                           segment.sequence + 1 == known->second;
        // loss_ is read once. Setting it to -1 below makes each loseOneProbe call lose at most one
        // packet.
        const int loss = loss_;
        if (!probe || loss < 0 || steadyMs(Clock::now()) < lossFromMs_) return false;
        loss_ = -1;
        if (loss == static_cast<int>(Loss::Probe)) return true;
        // Answer mode lets the probe cross and marks its port, so the reply to it is the packet
        // lost.
        answerToLose = segment.sourcePort;
        return false;
    };
    const auto take = [&](int from, std::deque<Packet>& way) {
        for (;;) {
            const ssize_t n = ::read(from, buffer.data(), buffer.size());
            // n <= 0 also covers an emptied non-blocking device.
            if (n <= 0) return;
            // When dropped, reading still goes on, so the device is drained and nothing crosses
            // later.
            if (dropped_) continue;
            if (losesIt(from == clientDevice_, static_cast<std::size_t>(n))) {
                ++lost_;
                continue;
            }
            // Never before the packet sent ahead of it, whatever the delay became.
            auto due = Clock::now() + std::chrono::milliseconds(delayMs_.load());
            // Example: with a delay of 100 ms, a packet at t=0 is due at 100. If the delay then
            // drops to 10 ms, a packet at t=5 would be due at 15 but is held until 100.
            if (!way.empty()) due = std::max(due, way.back().due);
            way.push_back({due, std::vector<char>(buffer.begin(), buffer.begin() + n)});
        }
    };
    const auto deliver = [&](int to, std::deque<Packet>& way) {
        if (dropped_) way.clear();
        const auto now = Clock::now();
        while (!way.empty() && way.front().due <= now) {
            [[maybe_unused]] const ssize_t n =
                ::write(to, way.front().bytes.data(), way.front().bytes.size());
            way.pop_front();
        }
    };
    while (!stop_) {
        int waitMs = -1;
        for (const auto* way : {&toSensor, &toClient}) {
            if (way->empty()) continue;
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(way->front().due - Clock::now()).count();
            const int ms = static_cast<int>(std::max<long long>(left, 0));
            waitMs = waitMs < 0 ? ms : std::min(waitMs, ms);
        }
        pollfd fds[3] = {{clientDevice_, POLLIN, 0}, {sensorDevice_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // EINTR goes round again; any other poll error ends the carrier thread.
        if (::poll(fds, 3, waitMs) < 0 && errno != EINTR) return;
        // Both devices are read before delivery, so a packet taken with zero delay crosses on the
        // same pass.
        take(clientDevice_, toSensor);
        take(sensorDevice_, toClient);
        deliver(sensorDevice_, toSensor);
        deliver(clientDevice_, toClient);
    }
}

}  // namespace vt::test

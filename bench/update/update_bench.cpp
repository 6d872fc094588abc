// A whole update against the simulator on loopback: the image read, written
// as one base64 request, parsed by the simulated sensor. Beside it, the
// floor: the same bytes base64-encoded, copied through a loopback socket
// and decoded, with nothing else. Reports milliseconds per update, the
// floor and their ratio (median and minimum of rounds taken in turns), MB/s
// of image and the peak resident size.
// Then updates in a row against a freshly started simulator program
// (varnis-sim, a process of its own), five times: each update's time beside
// the floor measured in turns with them. Goal: every update within 1.5x the
// floor. The first update's floor also has the first touch of the memory a
// freshly started simulator takes for it, which no later update pays.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "brimsol/brimsol.h"
#include "comparison.h"
#include "loopback_address.h"
#include "sim/method_call.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"
#include "xmlrpc/XmlRpcValue.h"

namespace {

using Clock = std::chrono::steady_clock;

// A connected pair of TCP sockets on loopback.
bool loopbackPair(int& writer, int& reader) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bool ok = listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              ::listen(listener, 1) == 0 &&
              getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    writer = ok ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    ok = ok && writer >= 0 && ::connect(writer, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    reader = ok ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (listener >= 0) ::close(listener);
    return ok && reader >= 0;
}

// Encode, copy through loopback, decode: what no update can be faster than.
// The least it can cost: the system's default socket buffers (larger ones
// made loopback slower), one connection and the buffers of every stage
// made once, before the first transfer.
class Floor {
public:
    explicit Floor(std::size_t imageBytes) {
        ok_ = loopbackPair(writer_, reader_);
        encoded_.reserve(XmlRpc::XmlRpcValue::base64Size(imageBytes));
        received_.resize(XmlRpc::XmlRpcValue::base64Size(imageBytes));
        decoded_.resize(vt::sim::decodedSizeBound(received_.size()));
    }
    ~Floor() {
        if (writer_ >= 0) ::close(writer_);
        if (reader_ >= 0) ::close(reader_);
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // Milliseconds, or 0 when the bytes did not come through whole.
    double milliseconds(const XmlRpc::XmlRpcValue::BinaryData& image) {
        if (!ok_) return 0;
        const auto begin = Clock::now();
        encoded_.clear();
        XmlRpc::XmlRpcValue::appendBase64(encoded_, image.data(), image.size());
        std::thread send([this] {
            for (std::size_t sent = 0; sent < encoded_.size();) {
                const ssize_t n =
                    ::send(writer_, encoded_.data() + sent, encoded_.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
        });
        std::size_t got = 0;
        while (got < encoded_.size()) {
            const ssize_t n = ::recv(reader_, received_.data() + got, encoded_.size() - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        send.join();
        const std::size_t decoded =
            vt::sim::decodeRequestBase64(std::string_view(received_.data(), got), decoded_.data());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        return got == encoded_.size() && decoded == image.size() ? ms : 0;
    }

private:
    bool ok_ = false;
    int writer_ = -1;
    int reader_ = -1;
    std::string encoded_;
    std::string received_;
    std::vector<unsigned char> decoded_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Floor and update take turns, so a busy moment of the machine falls on
// both; the minimum of each is what a quiet machine does, the median what
// this one did.
void updateImage(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    vt::test::TempDir dir;
    // A software image the simulated sensor takes (it checks its size and CRC32).
    const std::string software = vt::sim::updateImage(std::string(bytes, '\x5A'));
    const auto file = dir.write("image.swu", software);
    vt::sim::UpdateMethods methods;
    methods.setImagesKept(0);
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    methods.install(server);
    if (!server.start()) {
        state.SkipWithError("cannot start the simulator");
        return;
    }
    const XmlRpc::XmlRpcValue::BinaryData image(software.begin(), software.end());
    Floor floor(image.size());
    std::vector<double> floors, updates;
    for (auto _ : state) {
        floors.push_back(floor.milliseconds(image));
        const auto begin = Clock::now();
        if (Brimsol_setfilename(file.c_str()) != BRIMSOL_OK ||
            Brimsol_update(server.address().c_str(), server.port()) != BRIMSOL_OK) {
            state.SkipWithError("update failed");
            return;
        }
        const std::chrono::duration<double> took = Clock::now() - begin;
        updates.push_back(took.count() * 1000.0);
        state.SetIterationTime(took.count());
    }
    const double floorMin = *std::min_element(floors.begin(), floors.end());
    const double updateMin = *std::min_element(updates.begin(), updates.end());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["update_ms"] = median(updates);
    state.counters["floor_ms"] = median(floors);
    state.counters["x_floor"] = median(floors) > 0 ? median(updates) / median(floors) : 0;
    state.counters["update_min_ms"] = updateMin;
    state.counters["floor_min_ms"] = floorMin;
    state.counters["x_floor_min"] = floorMin > 0 ? updateMin / floorMin : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(updateImage)
    ->Arg(1)
    ->Iterations(vt::bench::Repetitions(15))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(updateImage)
    ->Arg(5)
    ->Iterations(vt::bench::Repetitions(11))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(updateImage)
    ->Arg(20)
    ->Iterations(vt::bench::Repetitions(5))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The simulator program, freshly started on a loopback address of its own.
// Spawned, not forked: a fork marks every page of this process copy-on-write,
// and the next floor and update paid a page fault for each page they wrote.
class FreshSimulator {
public:
    FreshSimulator() : address_(vt::test::uniqueLoopbackAddress()) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string program = VT_SIM_PROGRAM, addressOption = "--address", portOption = "--port", zero = "0",
                    discovery = "--discovery-port", live = "--live-port";
        char* argv[] = {
            program.data(),   addressOption.data(), address_.data(), portOption.data(), zero.data(),
            discovery.data(), zero.data(),          live.data(),     zero.data(),       nullptr};
        const bool spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // "varnis-sim: XML-RPC on <address>:<port>"
        std::string line;
        char c = 0;
        while (spawned && line.size() < 256 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const std::size_t colon = line.rfind(':');
        if (line.find("XML-RPC on") != std::string::npos && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
        if (!spawned) pid_ = -1;
    }
    ~FreshSimulator() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    FreshSimulator(const FreshSimulator&) = delete;
    FreshSimulator& operator=(const FreshSimulator&) = delete;

    bool ok() const { return port_ > 0; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }

private:
    std::string address_;
    pid_t pid_ = -1;
    int port_ = 0;
};

constexpr int kUpdatesInARow = 5;

// Milliseconds to write to every page of `bytes` of memory fresh from the
// system: what a freshly started process pays before it can take a large
// request into memory (the simulator takes 12 MB for a 5 MB image: its text
// and the image), which no floor that keeps its buffers pays.
double firstTouch(std::size_t bytes) {
    const auto begin = Clock::now();
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return 0;
    auto* page = static_cast<volatile unsigned char*>(memory);
    for (std::size_t at = 0; at < bytes; at += 4096) page[at] = 1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    ::munmap(memory, bytes);
    return ms;
}

// Each iteration: a fresh simulator, then kUpdatesInARow updates of 5 MB,
// the floor taken before each. Counters, the median over the iterations:
// the first and the second update, the others, the floor, and the floor
// with the first touch of the simulator's memory; and the slowest update
// after the first over its round's floor (a busy moment of the machine
// shows there first).
void updateFreshSimulator(benchmark::State& state) {
    constexpr std::size_t bytes = 5 * 1024 * 1024;
    vt::test::TempDir dir;
    const std::string software = vt::sim::updateImage(std::string(bytes, '\x5A'));
    const auto file = dir.write("image.swu", software);
    const XmlRpc::XmlRpcValue::BinaryData image(software.begin(), software.end());
    Floor floor(image.size());
    std::vector<double> first, second, others, floors, firstFloors;
    double slowest = 0;  // the slowest later update over its round's floor
    for (auto _ : state) {
        const FreshSimulator sim;
        if (!sim.ok()) {
            state.SkipWithError("cannot start varnis-sim");
            return;
        }
        const double touch = firstTouch(XmlRpc::XmlRpcValue::base64Size(image.size()) + image.size());
        std::vector<double> times, roundFloors;
        for (int i = 0; i < kUpdatesInARow; ++i) {
            roundFloors.push_back(floor.milliseconds(image));
            const auto begin = Clock::now();
            if (Brimsol_setfilename(file.c_str()) != BRIMSOL_OK ||
                Brimsol_update(sim.address().c_str(), sim.port()) != BRIMSOL_OK) {
                state.SkipWithError("update failed");
                return;
            }
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        first.push_back(times[0]);
        second.push_back(times[1]);
        others.insert(others.end(), times.begin() + 2, times.end());
        slowest = std::max(slowest, *std::max_element(times.begin() + 1, times.end()) / median(roundFloors));
        floors.push_back(median(roundFloors));
        firstFloors.push_back(median(roundFloors) + touch);
        state.SetIterationTime(std::accumulate(times.begin(), times.end(), 0.0) / 1000.0 / kUpdatesInARow);
    }
    state.counters["first_ms"] = median(first);
    state.counters["second_ms"] = median(second);
    state.counters["others_ms"] = median(others);
    state.counters["x_floor_slowest_later"] = slowest;
    state.counters["floor_ms"] = median(floors);
    state.counters["floor_and_touch_ms"] = median(firstFloors);
}

BENCHMARK(updateFreshSimulator)
    ->Iterations(vt::bench::Repetitions(5))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

const bool compared = [] {
    for (const char* megabytes : {"1", "5", "20"})
        vt::bench::AddComparison(
            {{std::string("update of ") + megabytes + " MB, median", std::string("updateImage/") + megabytes,
              "update_ms"},
             {"the floor (base64 through loopback)", std::string("updateImage/") + megabytes, "floor_ms"}});
    const std::pair<const char*, const char*> freshUpdates[] = {
        {"the second 5 MB update against a freshly started simulator", "second_ms"},
        {"its third to fifth", "others_ms"}};
    for (const auto& [name, counter] : freshUpdates)
        vt::bench::AddComparison(
            {{name, "updateFreshSimulator", counter}, {"the floor", "updateFreshSimulator", "floor_ms"}});
    vt::bench::AddComparison(
        {{"the first update against a freshly started simulator", "updateFreshSimulator", "first_ms"},
         {"the floor and a first touch of the 12 MB the simulator takes for it", "updateFreshSimulator",
          "floor_and_touch_ms"}});
    return true;
}();

}  // namespace

// A whole update against the simulator on loopback: the image read, written
// as one base64 request, parsed by the simulated sensor. Beside it, the
// floor: the same bytes base64-encoded, copied through a loopback socket
// and decoded, with nothing else. Reports milliseconds per update, the
// floor and their ratio (median and minimum of rounds taken in turns), MB/s
// of image and the peak resident size.
// Then updates in a row against a freshly started simulator program
// (varnis-sim, a process of its own), five times: each update's time beside
// the floor measured in turns with them. Goal: every update within 1.5x the
// floor.
// Then a fresh client process (update_client: libbrimsol loaded as a
// program loads it) making its first and second update against a freshly
// started simulator, seven times, beside the floor measured in this
// process before and after each. Goal: both within 2x the floor.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "brimsol/brimsol.h"
#include "child_process.h"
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
class FreshSimulator {
public:
    FreshSimulator()
        : address_(vt::test::uniqueLoopbackAddress()),
          process_({VT_SIM_PROGRAM, "--address", address_, "--port", "0", "--discovery-port", "0",
                    "--live-port", "0"}) {
        // "varnis-sim: XML-RPC on <address>:<port>"
        const std::string line = process_.readLine();
        const std::size_t colon = line.rfind(':');
        if (line.find("XML-RPC on") != std::string::npos && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }

    bool ok() const { return port_ > 0; }
    const std::string& address() const { return address_; }
    int port() const { return port_; }

private:
    std::string address_;
    vt::test::ChildProcess process_;
    int port_ = 0;
};

constexpr int kUpdatesInARow = 5;

// Milliseconds to write to every page of `bytes` of memory fresh from the
// system: what a freshly started simulator paid in its first update before
// it took its image memory at its start (12 MB for a 5 MB image: the
// request's text and the image), shown beside the figures.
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

// The image the updates against a fresh simulator send: in a file, and in
// memory for the floor.
struct FiveMegabyteImage {
    vt::test::TempDir dir;
    std::string software = vt::sim::updateImage(std::string(5 * 1024 * 1024, '\x5A'));
    std::filesystem::path file = dir.write("image.swu", software);
    XmlRpc::XmlRpcValue::BinaryData bytes{software.begin(), software.end()};
};

// Each iteration: a fresh simulator, then kUpdatesInARow updates of 5 MB,
// the floor taken before each. Counters, the median over the iterations:
// the first and the second update, the others, the floor, and the first
// touch of the memory an update's request takes; and the slowest update
// after the first over its round's floor (a busy moment of the machine
// shows there first).
void updateFreshSimulator(benchmark::State& state) {
    const FiveMegabyteImage image;
    Floor floor(image.bytes.size());
    std::vector<double> first, second, others, floors, touches;
    double slowest = 0;  // the slowest later update over its round's floor
    for (auto _ : state) {
        const FreshSimulator sim;
        if (!sim.ok()) {
            state.SkipWithError("cannot start varnis-sim");
            return;
        }
        touches.push_back(
            firstTouch(XmlRpc::XmlRpcValue::base64Size(image.bytes.size()) + image.bytes.size()));
        std::vector<double> times, roundFloors;
        for (int i = 0; i < kUpdatesInARow; ++i) {
            roundFloors.push_back(floor.milliseconds(image.bytes));
            const auto begin = Clock::now();
            if (Brimsol_setfilename(image.file.c_str()) != BRIMSOL_OK ||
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
        state.SetIterationTime(std::accumulate(times.begin(), times.end(), 0.0) / 1000.0 / kUpdatesInARow);
    }
    state.counters["first_ms"] = median(first);
    state.counters["second_ms"] = median(second);
    state.counters["others_ms"] = median(others);
    state.counters["x_floor_slowest_later"] = slowest;
    state.counters["floor_ms"] = median(floors);
    state.counters["first_touch_ms"] = median(touches);
}

BENCHMARK(updateFreshSimulator)
    ->Iterations(vt::bench::Repetitions(5))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// One update as the fresh client process reports it.
struct ClientUpdate {
    double ms = 0;
    double faults = 0;
    double cpuMs = 0;
};

// "<result> <ms> <faults> <CPU ms>"; false unless the result is 0.
bool readClientUpdate(const std::string& line, ClientUpdate& update) {
    int result = -1;
    long faults = 0;
    if (std::sscanf(line.c_str(), "%d %lf %ld %lf", &result, &update.ms, &faults, &update.cpuMs) != 4)
        return false;
    update.faults = static_cast<double>(faults);
    return result == BRIMSOL_OK;
}

// Each iteration: a freshly started simulator and a fresh client process
// (update_client, libbrimsol loaded as a program loads it) that makes two
// updates of 5 MB; the floor before and after it, in this process. The
// client has touched no memory for an image before, the simulator only the
// image memory it takes at its start: what a program pays that updates a
// sensor once after it started. Counters, medians over the
// iterations: the first and the second update, the client's minor page
// faults and CPU time in each, and the floor.
void updateFreshClient(benchmark::State& state) {
    const FiveMegabyteImage image;
    Floor floor(image.bytes.size());
    std::vector<double> floors;
    std::vector<ClientUpdate> first, second;
    for (auto _ : state) {
        const FreshSimulator sim;
        if (!sim.ok()) {
            state.SkipWithError("cannot start varnis-sim");
            return;
        }
        floors.push_back(floor.milliseconds(image.bytes));
        vt::test::ChildProcess client(
            {VT_UPDATE_CLIENT, image.file, sim.address(), std::to_string(sim.port()), "2"});
        ClientUpdate updates[2];
        for (auto& update : updates) {
            if (!readClientUpdate(client.readLine(), update)) {
                state.SkipWithError("the fresh client's update failed");
                return;
            }
        }
        if (client.wait() != 0) {
            state.SkipWithError("the fresh client failed");
            return;
        }
        floors.push_back(floor.milliseconds(image.bytes));
        first.push_back(updates[0]);
        second.push_back(updates[1]);
        state.SetIterationTime((updates[0].ms + updates[1].ms) / 2000.0);
    }
    const auto medianOf = [](const std::vector<ClientUpdate>& updates, double ClientUpdate::*field) {
        std::vector<double> values;
        for (const auto& update : updates) values.push_back(update.*field);
        return median(values);
    };
    const std::pair<const char*, const std::vector<ClientUpdate>*> which[] = {{"first", &first},
                                                                              {"second", &second}};
    for (const auto& [name, updates] : which) {
        const std::string prefix(name);
        state.counters[prefix + "_ms"] = medianOf(*updates, &ClientUpdate::ms);
        state.counters[prefix + "_faults"] = medianOf(*updates, &ClientUpdate::faults);
        state.counters[prefix + "_cpu_ms"] = medianOf(*updates, &ClientUpdate::cpuMs);
    }
    state.counters["floor_ms"] = median(floors);
}

BENCHMARK(updateFreshClient)
    ->Iterations(vt::bench::Repetitions(7))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

const bool compared = [] {
    for (const char* megabytes : {"1", "5", "20"})
        vt::bench::AddComparison(
            {{std::string("update of ") + megabytes + " MB, median", std::string("updateImage/") + megabytes,
              "update_ms"},
             {"the floor (base64 through loopback)", std::string("updateImage/") + megabytes, "floor_ms"}});
    struct Fresh {
        const char* name;
        const char* benchmark;
        const char* counter;
    };
    const Fresh fresh[] = {
        {"the first 5 MB update against a freshly started simulator", "updateFreshSimulator", "first_ms"},
        {"its second", "updateFreshSimulator", "second_ms"},
        {"its third to fifth", "updateFreshSimulator", "others_ms"},
        {"the first 5 MB update of a fresh client process against a freshly started simulator",
         "updateFreshClient", "first_ms"},
        {"the second update of that process", "updateFreshClient", "second_ms"}};
    for (const auto& [name, benchmark, counter] : fresh)
        vt::bench::AddComparison({{name, benchmark, counter}, {"the floor", benchmark, "floor_ms"}});
    return true;
}();

}  // namespace

// What libdravik costs a plain client, whatever heap settings its host has.
// Two client processes side by side, each against a simulated sensor of its
// own (a process each too), making the same calls at the same rate:
//   plain  - glibc's heap as any program gets it;
//   tuned  - a heap tuned to keep large blocks (tuned_heap.h: what the
//            desktop program once set so the library's pictures stayed in
//            its heap; the library no longer needs it).
// Each measures, in its own process:
//   a monitor reading - the sensor reads at 37 readings/s; on each report the
//            calls the program makes for a reading (the decoded image, the
//            result lists, the statistics, the unlock); CPU and minor page
//            faults per reading, the polling thread included.
//   GetCurrentImage - the camera image fetched 200 times in a row; CPU and
//            minor page faults per call.
// Three rounds (one in the smoke run); each figure is the median of the
// rounds. Compared: the plain client beside the tuned one (goal: within
// 1.1x: the library's cost does not depend on its host).
// VT_BENCH_SECONDS sets each round's reading span (default 5, 1 in the smoke run).
#include "sensor_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "comparison.h"
#include "dravik/sensor_images.h"
#include "library_reading.h"
#include "tuned_heap.h"

namespace {

constexpr int kReadingPeriodMs = 27;  // about 37 readings a second
constexpr int kImages = 200;

struct Figures {
    double cpuMsPerReading = 0;
    double faultsPerReading = 0;
    double readings = 0;
    double cpuMsPerImage = 0;
    double faultsPerImage = 0;
};

double MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

int Seconds() {
    const char* v = std::getenv("VT_BENCH_SECONDS");
    const int seconds = v && *v ? std::atoi(v) : (vt::bench::Smoke() ? 1 : 5);
    return seconds > 0 ? seconds : 1;
}

// What a plain client pays: the reading calls on each report, on its main
// thread, then the camera image fetched again and again.
bool Measure(const vt::bench::SensorProcess& sensor, int seconds, Figures& f) {
    vt::bench::LibraryInMonitor client(sensor.address(), sensor.port());
    if (!client.connected()) return false;
    using Clock = std::chrono::steady_clock;
    const auto settled = Clock::now() + std::chrono::seconds(1);
    while (client.Next(settled)) vt::bench::FetchReadingThroughLibrary();
    const double cpu0 = vt::bench::ProcessCpuMs(), faults0 = MinorFaults();
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int readings = 0;
    while (client.Next(end)) {
        vt::bench::FetchReadingThroughLibrary();
        ++readings;
    }
    if (readings == 0 || StartMonitorMode(0) != 0) return false;
    f.readings = readings;
    f.cpuMsPerReading = (vt::bench::ProcessCpuMs() - cpu0) / readings;
    f.faultsPerReading = (MinorFaults() - faults0) / readings;

    SensorBitmap* image = nullptr;
    if (GetCurrentImage(&image) != 0) return false;  // the first call's buffers are not counted
    DeleteSensorBitmap(image);
    const double cpu1 = vt::bench::ProcessCpuMs(), faults1 = MinorFaults();
    for (int i = 0; i < kImages; ++i) {
        if (GetCurrentImage(&image) != 0) return false;
        DeleteSensorBitmap(image);
    }
    f.cpuMsPerImage = (vt::bench::ProcessCpuMs() - cpu1) / kImages;
    f.faultsPerImage = (MinorFaults() - faults1) / kImages;
    return true;
}

// A client process of its own (a fork: the heap setting is the process's);
// its figures come back through a pipe. -1 when it cannot start.
pid_t StartClient(const vt::bench::SensorProcess& sensor, bool tuned, int seconds, int& out) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (tuned) vt::bench::TuneHeapForLargeBlocks();
        Figures f;
        const bool ok = Measure(sensor, seconds, f);
        const bool written = ok && ::write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return -1;
    }
    out = fds[0];
    return pid;
}

// The child's figures; false when it failed.
bool Collect(pid_t pid, int in, Figures& f) {
    const bool read = ::read(in, &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<Figures>& rounds, double Figures::*figure) {
    std::vector<double> v;
    for (const Figures& f : rounds) v.push_back(f.*figure);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    // Before anything else: the sensors fork off, one for each client.
    vt::bench::SensorPair sensors({.readingPeriodMs = kReadingPeriodMs});
    if (!sensors.ok()) {
        std::printf("compare: libdravik per reading: cannot measure (no simulated sensor)\n");
        return 1;
    }
    const int seconds = Seconds();
    const int rounds = vt::bench::Smoke() ? 1 : 3;
    std::vector<Figures> plain, tuned;
    for (int round = 0; round < rounds; ++round) {
        int plainIn = -1, tunedIn = -1;
        const pid_t plainPid = StartClient(sensors.program, false, seconds, plainIn);
        const pid_t tunedPid = StartClient(sensors.floor, true, seconds, tunedIn);
        Figures p, t;
        const bool plainOk = plainPid > 0 && Collect(plainPid, plainIn, p);
        const bool tunedOk = tunedPid > 0 && Collect(tunedPid, tunedIn, t);
        if (!plainOk || !tunedOk) {
            std::printf("compare: libdravik per reading: cannot measure (a client failed in round %d)\n",
                        round + 1);
            return 1;
        }
        std::printf(
            "round %d: plain %.3f ms CPU, %.1f faults per reading (%.0f readings), GetCurrentImage %.3f ms, "
            "%.1f faults; tuned %.3f ms, %.1f faults (%.0f readings), GetCurrentImage %.3f ms, %.1f faults\n",
            round + 1, p.cpuMsPerReading, p.faultsPerReading, p.readings, p.cpuMsPerImage, p.faultsPerImage,
            t.cpuMsPerReading, t.faultsPerReading, t.readings, t.cpuMsPerImage, t.faultsPerImage);
        plain.push_back(p);
        tuned.push_back(t);
    }
    std::printf(
        "median of %d rounds, minor page faults: per reading %.1f plain, %.1f tuned; per image %.1f "
        "plain, %.1f tuned\n",
        rounds, Median(plain, &Figures::faultsPerReading), Median(tuned, &Figures::faultsPerReading),
        Median(plain, &Figures::faultsPerImage), Median(tuned, &Figures::faultsPerImage));
    bool ok = vt::bench::Compare("libdravik per reading, a plain client, CPU",
                                 Median(plain, &Figures::cpuMsPerReading),
                                 "the same client, its heap tuned for large blocks (mallopt)",
                                 Median(tuned, &Figures::cpuMsPerReading), "ms");
    ok = vt::bench::Compare("GetCurrentImage, a plain client, CPU", Median(plain, &Figures::cpuMsPerImage),
                            "the same client, its heap tuned for large blocks (mallopt)",
                            Median(tuned, &Figures::cpuMsPerImage), "ms") &&
         ok;
    return ok ? 0 : 1;
}

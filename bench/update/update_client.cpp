// A plain client of libbrimsol in a process of its own, as a program that
// loads the shared library and updates a sensor is: nothing warmed before
// its first update. update_bench starts it afresh for every round.
//   update_client FILE HOST PORT [COUNT]
// Names FILE and updates the sensor at HOST:PORT COUNT times (2), printing
// one line per update: "<result> <ms> <minor page faults> <CPU ms>".
// Exits 0 when every update returned 0.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "brimsol/brimsol.h"

namespace {

struct Usage {
    long faults;
    double cpuMs;
};

Usage usageNow() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return {r.ru_minflt, ms(r.ru_utime) + ms(r.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s FILE HOST PORT [COUNT]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[3]);
    const int count = argc > 4 ? std::atoi(argv[4]) : 2;
    bool allOk = true;
    for (int i = 0; i < count; ++i) {
        const Usage before = usageNow();
        const auto begin = std::chrono::steady_clock::now();
        int result = Brimsol_setfilename(argv[1]);
        if (result == BRIMSOL_OK) result = Brimsol_update(argv[2], port);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        const Usage after = usageNow();
        std::printf("%d %.3f %ld %.3f\n", result, ms, after.faults - before.faults,
                    after.cpuMs - before.cpuMs);
        std::fflush(stdout);
        allOk = allOk && result == BRIMSOL_OK;
    }
    return allOk ? 0 : 1;
}

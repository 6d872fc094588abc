// What showing a reading costs the program, beside its floor, in one run.
//   Readings    - the simulated sensor (a process of its own) reads at 37
//                 readings/s in monitor operation; the program as it runs
//                 (the composition root's window, shown under an X server
//                 of the bench's own, bench_display.h) shows each reading:
//                 CPU per reading and renders per reading. Beside it the
//                 floor: the library alone making the same calls on the
//                 same readings at the same rate, in the same process.
//                 Both are measured in turns, VT_BENCH_ROUNDS rounds (3).
//                 Goal: the program within 1.3x of the floor; one render.
//                 Then a bare Qt widget repainting the picture's area at
//                 the same rate (bare_repaint.h): what the display costs
//                 any window, beside the program's CPU above the library's.
//   Paint640/<step>, Paint320/<step> - a picture handed to the image view
//                 with a window of interest, 10 code boxes and a caption,
//                 painted in a window of its own, at each zoom step.
// VT_BENCH_SECONDS sets the measured span of each reading run (default 5, 1
// in the smoke run). Compared: CPU per reading beside the library alone.
// CPU time follows the machine's load; the count of instructions does not:
// run under callgrind from an empty folder (see docs/image-view.md) and the
// bench reads its own dumps and prints instructions per reading beside it.
#include "../support/bare_repaint.h"
#include "../support/callgrind_dumps.h"
#include "../support/connected_program.h"
#include "../support/library_reading.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "comparison.h"
#include "core/live_frame.h"
#include "core/main_dialog_state.h"
#include "core/sensor_command.h"
#include "reading_overlays.h"
#include "services/grey_image.h"
#include "view/direct_x.h"
#include "view/image_view_service.h"

namespace {

constexpr int kReadingPeriodMs = 27;  // about 37 readings a second

struct Figures {
    double cpuMsPerReading = 0;
    int readings = 0;
    double guiCpuMsPerReading = 0;  // the program's GUI thread alone
    double rendersPerReading = 0;
    double sensorCpuMsPerReading = 0;   // the simulated sensor's, not counted above
    double instructionsPerReading = 0;  // under callgrind only

    // The rounds together: their time over their readings.
    void add(const Figures& round) {
        const int all = readings + round.readings;
        if (all <= 0) return;
        const auto pooled = [&](double mine, double theirs) {
            return (mine * readings + theirs * round.readings) / all;
        };
        cpuMsPerReading = pooled(cpuMsPerReading, round.cpuMsPerReading);
        guiCpuMsPerReading = pooled(guiCpuMsPerReading, round.guiCpuMsPerReading);
        rendersPerReading = pooled(rendersPerReading, round.rendersPerReading);
        sensorCpuMsPerReading = pooled(sensorCpuMsPerReading, round.sensorCpuMsPerReading);
        readings = all;
    }
};

// Under callgrind: instructions per reading, from the rounds' dumps.
void ReadInstructions(Figures& f, const std::string& name) {
    if (!RUNNING_ON_VALGRIND || f.readings <= 0) return;
    double events = 0;
    for (const auto& [dump, count] : vt::bench::CallgrindDumps())
        if (dump == name) events += count;
    f.instructionsPerReading = events / f.readings;
}

// The program as main() runs it, connected in the monitor.
struct ProgramInMonitor {
    vt::bench::ConnectedProgram program;
    const vt::bench::SensorProcess& sensor;

    explicit ProgramInMonitor(const vt::bench::SensorProcess& sensor)
        : program(sensor, "imageview_bench"), sensor(sensor) {
        if (!QTest::qWaitFor([&] { return readings() > 0; }, 20000))
            program.Fail("the program did not start reading");
    }

    int readings() const { return program.handled(CMD_RESUME_POLLING); }
    int renders() {
        ImageView* view = program.imageView();
        return view ? view->view().renderCount() : 0;
    }
    QSize pictureArea() {
        ImageView* view = program.imageView();
        return view && view->view().pictureControl() ? view->view().pictureControl()->size() : QSize();
    }

    Figures Measure(int seconds) {
        vt::bench::RunEventLoop(1000);  // settled
        const int readings0 = readings(), renders0 = renders();
        const double cpu0 = vt::bench::ProcessCpuMs(), gui0 = vt::bench::ThreadCpuMs(),
                     sensor0 = sensor.CpuMs();
        CALLGRIND_ZERO_STATS;
        vt::bench::RunEventLoop(seconds * 1000);
        CALLGRIND_DUMP_STATS_AT("program");
        program.SaveScreen("imageview_monitor");
        Figures f;
        f.readings = readings() - readings0;
        const double cpu = vt::bench::ProcessCpuMs() - cpu0;
        if (f.readings > 0) {
            f.cpuMsPerReading = cpu / f.readings;
            f.guiCpuMsPerReading = (vt::bench::ThreadCpuMs() - gui0) / f.readings;
            f.rendersPerReading = double(renders() - renders0) / f.readings;
            f.sensorCpuMsPerReading = (sensor.CpuMs() - sensor0) / f.readings;
        }
        return f;
    }
};

// The floor: the calls a monitor reading makes, straight through the
// library, on each reading the sensor reports.
struct LibraryAlone {
    const vt::bench::SensorProcess& sensor;
    vt::bench::LibraryInMonitor library{sensor.address(), sensor.port()};

    explicit LibraryAlone(const vt::bench::SensorProcess& sensor) : sensor(sensor) {
        if (!library.connected()) std::abort();
    }
    bool Next(std::chrono::steady_clock::time_point deadline) { return library.Next(deadline); }

    Figures Measure(int seconds) {
        using Clock = std::chrono::steady_clock;
        auto settled = Clock::now() + std::chrono::seconds(1);
        while (Next(settled)) vt::bench::FetchReadingThroughLibrary();
        const double cpu0 = vt::bench::ProcessCpuMs(), sensor0 = sensor.CpuMs();
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        Figures f;
        CALLGRIND_ZERO_STATS;
        while (Next(end)) {
            vt::bench::FetchReadingThroughLibrary();
            ++f.readings;
        }
        CALLGRIND_DUMP_STATS_AT("library");
        if (f.readings > 0) {
            f.cpuMsPerReading = (vt::bench::ProcessCpuMs() - cpu0) / f.readings;
            f.sensorCpuMsPerReading = (sensor.CpuMs() - sensor0) / f.readings;
        }
        return f;
    }
};

// --- The view alone, per zoom step ---

QString benchText(int id) {
    return id == 7910 ? QStringLiteral("Search area") : QStringLiteral("DejaVu Sans");
}

// A view as the program shows a reading: window of interest, 10 boxes, caption.
struct Scene {
    MainDialogState state;
    CDirectX view{state, state.colours, benchText};

    explicit Scene(int zoomStep) {
        view.InitDirectDraw();
        viewtest::AddReadingOverlays(view, state);
        view.zoom().Apply(zoomStep);
        state.m_ptZoomCentre = {320, 240};
        view.UpdateSourceRect(true);
        view.pictureControl()->show();
        QApplication::processEvents();
    }

    // Arrival to painted: the pixels as a frame holds them, shown, painted now.
    void show(const std::vector<std::uint8_t>& pixels, int width, int height) {
        view.ShowPicture(GreyImageOf(GreyPixels(width, height, pixels)));
        view.pictureControl()->repaint();
    }
};

void paint(benchmark::State& state, int width, int height) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 251);
    for (auto _ : state) scene.show(pixels, width, height);
}

void Paint640(benchmark::State& state) {
    paint(state, 640, 480);
}
void Paint320(benchmark::State& state) {
    paint(state, 320, 240);
}
BENCHMARK(Paint640)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Paint320)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the sensors fork off, one for each side.
    vt::bench::SensorPair sensors({.readingPeriodMs = kReadingPeriodMs});
    if (!sensors.ok()) {
        std::fprintf(stderr, "imageview_bench: no simulated sensor\n");
        return 1;
    }
    const vt::bench::BenchDisplay display;
    vt::bench::PrepareProgramProcess();
    QApplication app(argc, argv);
    const int seconds = vt::bench::MeasuredSeconds();
    const int rounds = vt::bench::Rounds();

    std::printf("Readings at %d/s in monitor operation, %d s each, %d rounds, on %s\n",
                1000 / kReadingPeriodMs, seconds, rounds, display.description().c_str());
    Figures program, floor;
    QSize pictureArea;
    vt::bench::MeasureInTurns(
        rounds,
        [&] {
            ProgramInMonitor p(sensors.program);
            const Figures f = p.Measure(seconds);
            pictureArea = p.pictureArea();
            program.add(f);
            return f.cpuMsPerReading;
        },
        [&] {
            LibraryAlone l(sensors.floor);
            const Figures f = l.Measure(seconds);
            floor.add(f);
            return f.cpuMsPerReading;
        },
        "ms per reading");
    ReadInstructions(program, "program");
    ReadInstructions(floor, "library");
    std::printf(
        "  program        %6.2f ms CPU per reading (%d readings), %.2f renders per reading; its GUI thread "
        "%.2f ms of it\n",
        program.cpuMsPerReading, program.readings, program.rendersPerReading, program.guiCpuMsPerReading);
    std::printf("  library alone  %6.2f ms CPU per reading (%d readings)\n", floor.cpuMsPerReading,
                floor.readings);
    std::printf("  ratio          %6.2f (goal: at most 1.3; one render per reading)\n",
                floor.cpuMsPerReading > 0 ? program.cpuMsPerReading / floor.cpuMsPerReading : 0.0);
    std::printf(
        "  (the simulated sensor, a process of its own, counted in neither: %.2f ms per reading beside "
        "the program, %.2f beside the library; counted in both, the ratio is %.2f)\n",
        program.sensorCpuMsPerReading, floor.sensorCpuMsPerReading,
        floor.cpuMsPerReading > 0 ? (program.cpuMsPerReading + program.sensorCpuMsPerReading) /
                                        (floor.cpuMsPerReading + floor.sensorCpuMsPerReading)
                                  : 0.0);
    if (program.instructionsPerReading > 0 && floor.instructionsPerReading > 0)
        std::printf(
            "  instructions   %6.2f M per reading in the program, %.2f M in the library alone: ratio %.2f\n",
            program.instructionsPerReading / 1e6, floor.instructionsPerReading / 1e6,
            program.instructionsPerReading / floor.instructionsPerReading);
    bool ok = vt::bench::Compare("a reading shown, CPU per reading", program.cpuMsPerReading,
                                 "the library alone at the same rate", floor.cpuMsPerReading, "ms");
    // What the display alone costs at this rate, beside what the program adds to the library.
    const vt::bench::BareRepaint bare =
        vt::bench::MeasureBareRepaint(pictureArea, 1000 / kReadingPeriodMs, seconds, rounds);
    ok = vt::bench::CompareAboveFloor("a reading shown, the program's CPU above the library alone's",
                                      program.cpuMsPerReading, floor.cpuMsPerReading, pictureArea,
                                      "the same rate", bare) &&
         ok;
    std::fflush(stdout);
    return vt::bench::RunBenchmarks(argc, argv) == 0 && ok ? 0 : 1;
}

// What the live image costs the program, beside its floor, in one run.
//   Live at 25 frames/s - the simulated sensor (a process of its own)
//                          streams; the program as it runs (the composition
//                          root's window, shown under an X server of the
//                          bench's own, bench_display.h) opens a
//                          configuration on the image-quality page, which
//                          starts the live image, and shows the frames: CPU
//                          per frame and in % of a core. Beside it the floor,
//                          in the same process: the library alone receiving,
//                          decoding and copying out the same frames
//                          (LibraryLive). Both are measured in turns,
//                          VT_BENCH_ROUNDS rounds (3). Goal: within 1.5x.
//                          Then a bare Qt widget repainting the picture's
//                          area at the same rate (bare_repaint.h): what the
//                          display costs any window, beside the program's
//                          CPU above the library's.
// Then, as frames per second ("fps"), the library's parts:
//   DecodeAlone            - the JPEG decoder on a stored frame
//   ReassembleAndDecode    - the datagrams of a frame through the reassembly,
//                            then the decoder, all in memory
//   StreamOverLoopback     - a sensor socket sends the frame, the receiver's
//                            thread reassembles and announces it, the reader
//                            takes it as a bitmap
// VT_BENCH_SECONDS sets the measured span of each live run (default 5, 1 in
// the smoke run). Compared: the share of a core, CPU per frame and frames
// per second beside the library alone, the GUI thread's share of a core
// beside the bare JPEG decode of the same frames.
#include "../support/bare_repaint.h"
#include "../support/connected_program.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "comparison.h"
#include "core/latest_handover.h"
#include "core/main_dialog_state.h"
#include "core/sensor_command.h"
#include "dravik/dravik.h"
#include "frame_assembler.h"
#include "jpeg_decoder.h"
#include "live_image.h"
#include "loopback_address.h"
#include "platform/udp_socket.h"
#include "recording_target.h"
#include "sensor_bitmap_alloc.h"
#include "sim/live_image_jpeg.h"
#include "sim/live_image_scene.h"
#include "view/image_view_service.h"

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kImageQualityStep = 7;

struct Figures {
    int frames = 0;    // painted while measured
    double cpuMs = 0;  // of the whole process while measured
    double seconds = 0;
    double guiCpuMs = 0;                            // of the GUI thread
    double residentStartMb = 0, residentEndMb = 0;  // at the start and the end of the measured span
    double perFrame() const { return frames > 0 ? cpuMs / frames : 0; }
    double percentOfCore() const { return seconds > 0 ? cpuMs / (seconds * 10) : 0; }
    double guiPercentOfCore() const { return seconds > 0 ? guiCpuMs / (seconds * 10) : 0; }
    double framesPerSecond() const { return seconds > 0 ? frames / seconds : 0; }

    // The rounds together; the memory is the last round's.
    void add(const Figures& round) {
        frames += round.frames;
        cpuMs += round.cpuMs;
        seconds += round.seconds;
        guiCpuMs += round.guiCpuMs;
        residentStartMb = round.residentStartMb;
        residentEndMb = round.residentEndMb;
    }
};

// CPU and painted frames over `seconds`, after a second to settle.
template <class Painted>
Figures MeasureLive(int seconds, Painted painted) {
    vt::bench::RunEventLoop(1000);
    const int frames0 = painted();
    const double cpu0 = vt::bench::ProcessCpuMs();
    const double gui0 = vt::bench::ThreadCpuMs();
    const double resident0 = vt::bench::ResidentMb();
    vt::bench::RunEventLoop(seconds * 1000);
    return {painted() - frames0, vt::bench::ProcessCpuMs() - cpu0,
            double(seconds),     vt::bench::ThreadCpuMs() - gui0,
            resident0,           vt::bench::ResidentMb()};
}

// The program as main() runs it, with the live image on.
struct ProgramLive {
    vt::bench::ConnectedProgram program;

    explicit ProgramLive(const vt::bench::SensorProcess& sensor) : program(sensor, "liveimage_bench") {}

    // Slot 0 opened in the editor on the image-quality page, which starts the
    // live image, as the configuration manager's Edit does.
    void OpenImageQualityPage() {
        MainDialogState& s = program.state();
        s.m_nConfigIndex = 0;
        s.m_nGroup = 0;
        s.m_strConfigName = u"Conf1";
        s.m_bNameEncoded = false;
        s.m_bEditorMode = 1;
        s.m_nWizardStep = kImageQualityStep;
        s.m_bImageQualityView = 1;
        program.Post(CMD_EDIT_CONFIG);
        if (!QTest::qWaitFor([&] { return s.m_bLiveImage && s.m_nOutstandingCommands == 0 && !s.m_bBusy; },
                             20000))
            program.Fail("the image-quality page shows no live image");
    }

    PictureControl* control() {
        ImageView* view = program.imageView();
        return view ? view->view().pictureControl() : nullptr;
    }
    LatestHandover<LiveFrame>::Counts feedCounts() {
        ImageView* view = program.imageView();
        return view && view->feed() ? view->feed()->handover().counts() : LatestHandover<LiveFrame>::Counts{};
    }
};

// The floor: a plain client of the library making the program's calls for
// the live image in the same process: connected, the stream started, and on
// each frame announced the newest frame taken and its pixels copied out (as
// a client keeping the frame does). Receive, decode, copy; nothing shown.
struct LibraryLive {
    VtWindowTarget target{};
    std::mutex mutex;
    std::condition_variable announced;
    bool pending = false;
    int copied = 0;

    static void OnEvent(void* self, unsigned message, uintptr_t wParam, intptr_t lParam,
                        VtPayloadDeleter deleter) {
        if (deleter) deleter(reinterpret_cast<void*>(lParam));
        if (message != WM_SENSORNOTIFY || wParam != SN_LIVE_IMAGE_FRAME) return;
        auto* me = static_cast<LibraryLive*>(self);
        {
            std::lock_guard lock(me->mutex);
            me->pending = true;
        }
        me->announced.notify_one();
    }

    explicit LibraryLive(const vt::bench::SensorProcess& sensor) {
        vt_target_init(&target, &LibraryLive::OnEvent, this);
        char version[256] = {}, type[256] = {};
        if (Connect(&target, "127.0.0.1", sensor.address().c_str(), sensor.port(), version, type) != 0 ||
            StartLiveImageTransmission(sensor.address().c_str(), sensor.livePort()) != 0) {
            std::fprintf(stderr, "liveimage_bench: the library alone gets no live image\n");
            std::exit(1);
        }
    }
    ~LibraryLive() {
        StopLiveImageTransmission();
        vt_target_close(&target);
        Disconnect("127.0.0.1");
    }

    // Takes the newest frame once one was announced; false at the deadline.
    bool Next(std::chrono::steady_clock::time_point deadline) {
        {
            std::unique_lock lock(mutex);
            if (!announced.wait_until(lock, deadline, [&] { return pending; })) return false;
            pending = false;
        }
        SensorBitmap* bitmap = nullptr;
        if (GetLastLiveImageTaken(&bitmap) != 0 || !bitmap) return true;
        const std::size_t size = std::size_t(bitmap->width) * std::size_t(bitmap->height);
        std::vector<std::uint8_t> frame(bitmap->pixels, bitmap->pixels + size);
        DeleteSensorBitmap(bitmap);
        benchmark::DoNotOptimize(frame.data());
        ++copied;
        return true;
    }

    // The same span as the program's, its GUI thread's share being this thread's.
    Figures Measure(int seconds) {
        using Clock = std::chrono::steady_clock;
        for (auto settled = Clock::now() + std::chrono::seconds(1); Next(settled);) {
        }
        const int frames0 = copied;
        const double cpu0 = vt::bench::ProcessCpuMs(), own0 = vt::bench::ThreadCpuMs();
        const double resident0 = vt::bench::ResidentMb();
        for (const auto end = Clock::now() + std::chrono::seconds(seconds); Next(end);) {
        }
        return {copied - frames0, vt::bench::ProcessCpuMs() - cpu0,
                double(seconds),  vt::bench::ThreadCpuMs() - own0,
                resident0,        vt::bench::ResidentMb()};
    }
};

// --- The library alone ---

using Datagram = std::vector<std::byte>;

constexpr int kFragments = 4;

std::vector<std::uint8_t> frameJpeg() {
    return vt::sim::encodeGreyJpeg(vt::sim::renderLiveFrame(0x1234), 320, 240, 85);
}

std::vector<Datagram> frameDatagrams(const std::vector<std::uint8_t>& jpeg, std::uint16_t number) {
    std::vector<Datagram> out;
    Datagram header(7);
    std::memcpy(header.data(), "Init", 4);
    header[4] = std::byte{kFragments};
    header[5] = static_cast<std::byte>(number >> 8);
    header[6] = static_cast<std::byte>(number & 0xFF);
    out.push_back(header);
    const std::size_t piece = (jpeg.size() + kFragments - 1) / kFragments;
    for (int i = 0; i < kFragments; ++i) {
        const std::size_t begin = std::min(jpeg.size(), piece * i);
        const std::size_t end = std::min(jpeg.size(), begin + piece);
        Datagram d(1 + end - begin);
        d[0] = static_cast<std::byte>(i);
        std::memcpy(d.data() + 1, jpeg.data() + begin, end - begin);
        out.push_back(std::move(d));
    }
    return out;
}

void countFrames(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void DecodeAlone(benchmark::State& state) {
    const auto jpeg = frameJpeg();
    dravik::JpegDecoder decoder;
    std::vector<std::uint8_t> pixels(320 * 240);
    for (auto _ : state) {
        if (!decoder.decodeGrey(jpeg, 320, 240, pixels.data())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    countFrames(state);
}
BENCHMARK(DecodeAlone);

void ReassembleAndDecode(benchmark::State& state) {
    const auto datagrams = frameDatagrams(frameJpeg(), 1);
    dravik::FrameAssembler assembler;
    dravik::JpegDecoder decoder;
    std::vector<std::byte> frame(dravik::kMaxLiveFrameBytes);
    std::vector<std::uint8_t> pixels(320 * 240);
    for (auto _ : state) {
        for (const Datagram& d : datagrams) assembler.take(d, frame);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
        if (!decoder.decodeGrey({bytes, assembler.frameLength()}, 320, 240, pixels.data()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    countFrames(state);
}
BENCHMARK(ReassembleAndDecode);

void StreamOverLoopback(benchmark::State& state) {
    const std::string address = vt::test::uniqueLoopbackAddress();
    const uint32_t host = *vt::parseIpv4(address.c_str());
    vt::UdpSocket sensor;
    if (sensor.open() != 0 || sensor.bind({host, 0}) != 0) {
        state.SkipWithError("no sensor socket");
        return;
    }
    vt::test::RecordingTarget target;
    dravik::CLiveImage receiver(target.window(), address.c_str(), sensor.localEndpoint().port);
    receiver.Start();
    // The handshake.
    Datagram buffer(5001);
    vt::Ipv4Endpoint peer;
    while (sensor.waitReadable(std::chrono::seconds(5)) > 0) {
        const long n = sensor.receive(buffer, &peer);
        if (n == 4 && std::memcmp(buffer.data(), "Init", 4) == 0) break;
    }
    sensor.sendTo(std::span(buffer.data(), 4), peer);

    // Every frame is announced, whatever its number.
    const auto datagrams = frameDatagrams(frameJpeg(), 1);
    std::size_t announced = 0;
    for (auto _ : state) {
        for (const Datagram& d : datagrams) sensor.sendTo(d, peer);
        if (!target.waitForCount(++announced, std::chrono::seconds(5))) {
            state.SkipWithError("frame not announced");
            break;
        }
        SensorBitmap* bitmap = nullptr;
        if (receiver.GetLastImage(&bitmap) != 0) state.SkipWithError("frame not decoded");
        dravik::freeSensorBitmap(bitmap);
    }
    countFrames(state);
    receiver.Stop();
}
BENCHMARK(StreamOverLoopback)->UseRealTime();

// The JPEG decoder alone on the stream's frame: CPU milliseconds per frame.
double DecodeMsPerFrame() {
    const auto jpeg = frameJpeg();
    dravik::JpegDecoder decoder;
    std::vector<std::uint8_t> pixels(320 * 240);
    constexpr int kFrames = 200;
    const double before = vt::bench::ThreadCpuMs();
    for (int i = 0; i < kFrames; ++i) decoder.decodeGrey(jpeg, 320, 240, pixels.data());
    return (vt::bench::ThreadCpuMs() - before) / kFrames;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the sensors fork off, one for each side.
    const vt::bench::SensorProcessOptions options{
        .readingPeriodMs = 0, .liveFramesPerSecond = kFramesPerSecond, .state = 4};
    vt::bench::SensorPair sensors(options);
    if (!sensors.ok()) {
        std::fprintf(stderr, "liveimage_bench: no simulated sensor\n");
        return 1;
    }
    const vt::bench::BenchDisplay display;
    vt::bench::PrepareProgramProcess();
    QApplication app(argc, argv);
    const int seconds = vt::bench::MeasuredSeconds();
    const int rounds = vt::bench::Rounds();

    std::printf("Live image at %d frames/s, %d s each, %d rounds, on %s\n", kFramesPerSecond, seconds, rounds,
                display.description().c_str());
    Figures program, floor;
    LatestHandover<LiveFrame>::Counts fed;
    bool shown = true;
    QSize pictureArea;
    vt::bench::MeasureInTurns(
        rounds,
        [&] {
            ProgramLive p(sensors.program);
            PictureControl* control = p.control();
            const auto painted = [&] { return control ? control->paintCount() : 0; };
            p.OpenImageQualityPage();
            shown = shown && control && control->isVisible();
            if (control) pictureArea = control->size();
            const Figures f = MeasureLive(seconds, painted);
            p.program.SaveScreen("liveimage_image_quality");
            const auto counts = p.feedCounts();
            fed.offered += counts.offered;
            fed.taken += counts.taken;
            fed.replaced += counts.replaced;
            program.add(f);
            return f.percentOfCore();
        },
        [&] {
            LibraryLive l(sensors.floor);
            const Figures f = l.Measure(seconds);
            floor.add(f);
            return f.percentOfCore();
        },
        "% of a core");
    std::printf(
        "  program        %5.2f ms CPU per frame, %5.2f %% of a core (%d frames painted%s); its GUI "
        "thread %.2f %%\n",
        program.perFrame(), program.percentOfCore(), program.frames, shown ? "" : ", picture hidden",
        program.guiPercentOfCore());
    std::printf("  library alone  %5.2f ms CPU per frame, %5.2f %% of a core (%d frames copied out)\n",
                floor.perFrame(), floor.percentOfCore(), floor.frames);
    std::printf("  ratio          %5.2f (goal: at most 1.5)\n",
                floor.percentOfCore() > 0 ? program.percentOfCore() / floor.percentOfCore() : 0.0);
    // Newest only: what was offered is shown or replaced by a newer frame;
    // at most one waits, whatever the paint costs.
    const auto waiting = static_cast<long long>(fed.offered - fed.taken - fed.replaced);
    std::printf(
        "  frames         %llu offered to the view, %llu shown, %llu replaced by a newer one, %lld waiting\n",
        static_cast<unsigned long long>(fed.offered), static_cast<unsigned long long>(fed.taken),
        static_cast<unsigned long long>(fed.replaced), waiting);
    const double decodeMs = DecodeMsPerFrame();
    bool ok = vt::bench::Compare("live image at 25 frames/s, share of a core", program.percentOfCore(),
                                 "the library alone (receive, decode, copy)", floor.percentOfCore(), "%");
    ok = vt::bench::Compare("live image, CPU per frame", program.perFrame(), "the library alone",
                            floor.perFrame(), "ms") &&
         ok;
    ok = vt::bench::Compare("live image, frames painted per second", program.framesPerSecond(),
                            "frames the library alone took", floor.framesPerSecond(), "frames/s") &&
         ok;
    // The GUI thread's share beside what decoding the same frames alone takes
    // of a core (the program decodes on the library's thread, not the GUI's).
    ok = vt::bench::Compare("live image, the GUI thread's share of a core", program.guiPercentOfCore(),
                            "the bare JPEG decode of the same frames", decodeMs * kFramesPerSecond / 10,
                            "%") &&
         ok;
    ok = vt::bench::Compare("live image, resident memory at the end of the run", program.residentEndMb,
                            "at its start", program.residentStartMb, "MB") &&
         ok;
    // What the display alone costs at this rate, beside what the program adds to the library.
    const vt::bench::BareRepaint bare =
        vt::bench::MeasureBareRepaint(pictureArea, kFramesPerSecond, seconds, rounds);
    ok = vt::bench::CompareAboveFloor("live image, the program's CPU per frame above the library alone's",
                                      program.perFrame(), floor.perFrame(), pictureArea, "25/s", bare) &&
         ok;
    // Each round's program has its own feed, so each may leave one waiting.
    if (fed.offered == 0 || waiting < 0 || waiting > rounds) {
        std::printf("compare: live image, frames waiting for the view: cannot measure (%lld)\n", waiting);
        ok = false;
    }
    std::fflush(stdout);
    return vt::bench::RunBenchmarks(argc, argv) == 0 && ok ? 0 : 1;
}

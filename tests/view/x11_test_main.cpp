// Widget tests that need a real X server: each run starts one of its own
// (Xvfb) and shows its windows there through Qt's xcb platform; where Xvfb
// is not installed they run offscreen and skip what needs the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

#include "bench_display.h"

// Qt's xcb platform talks to the session bus through libdbus, which keeps
// a buffer to the end; not ours to free.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    // Listing the tests needs no server.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<vt::bench::BenchDisplay> display;
    if (listing)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        display = std::make_unique<vt::bench::BenchDisplay>();
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

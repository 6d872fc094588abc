// Main of the widget tests: one QApplication, offscreen.
#include <gtest/gtest.h>
#include <QApplication>

#include "offscreen_screens.h"

int main(int argc, char** argv) {
    UseOffscreenScreens();
    qputenv("QT_FONT_DPI", "96");
    qputenv("VT_NO_SPLASH", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

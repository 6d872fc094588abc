#pragma once
// The offscreen platform with screens of a known size, for the programs that
// show the main window. The platform's own screen (800 x 800) is narrower
// than the window, which would scroll its central area there instead of
// showing its fixed layout: desktop_screen.json holds one 1920 x 1200 screen.
// A program may name another file of this folder by VT_OFFSCREEN_SCREENS
// (screens.json: screens smaller than the window beside a large one).
// Set before the QApplication is made.
#include <QtGlobal>

#ifndef VT_OFFSCREEN_SCREENS
#define VT_OFFSCREEN_SCREENS "desktop_screen.json"
#endif

inline void UseOffscreenScreens() {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VT_SOURCE_DIR "/tests/app/gui/" VT_OFFSCREEN_SCREENS);
}

#pragma once
// While the main window is busy it refuses every click, key and wheel turn
// on the buttons, check boxes, combo boxes and tab bars of its pages and
// panels (window/page_input_gate.h), so a page's control needs no busy check
// of its own. A control that never reaches the sensor, and changes neither
// the mode nor what a reply still to come will show, is left free where it
// is made: KeepFreeWhileBusy. It covers the control and what it holds (a
// spin control's arrows).
//
// The window's own buttons outside the pages whose commands are refused
// while busy (< Back, Escape, Next, the command bar's, the toolbar's) are
// marked where they are made: RefuseWhileBusy. The gate then refuses their
// input as a page's, before Qt gives the focus: a refused click leaves the
// field being edited (its check does not run) and the button as they were.
#include <QVariant>
#include <QWidget>

inline constexpr char kFreeWhileBusy[] = "vtFreeWhileBusy";
inline constexpr char kRefusedWhileBusy[] = "vtRefusedWhileBusy";

inline void KeepFreeWhileBusy(QWidget& control) {
    control.setProperty(kFreeWhileBusy, true);
}

inline bool IsFreeWhileBusy(const QWidget& control) {
    return control.property(kFreeWhileBusy).toBool();
}

inline void RefuseWhileBusy(QWidget& control) {
    control.setProperty(kRefusedWhileBusy, true);
}

inline bool IsRefusedWhileBusy(const QWidget& control) {
    return control.property(kRefusedWhileBusy).toBool();
}

#pragma once
// Qt gives the focus on a mouse press (and on a wheel turn to a wheel-focus
// control) before any filter of the widget under it sees the event, so a
// field being edited is left, and its check runs, before a widget-level
// refusal could drop the press. A press that must change nothing, the focus
// included, is refused as the platform hands it to the window: an
// application event filter sees the QWindow's event first. The busy rule's
// gates do so (window/page_input_gate.h, and the wait for a direct call,
// window/guarded_wait.h).
class QEvent;
class QObject;
class QWidget;

// The widget under a press, double click or wheel turn that `watched`, a
// QWindow, gets from the platform: the one the event will reach and that Qt
// will give the focus to. Null for any other receiver or event, and while a
// popup (a menu, a combo box's open list) is open: the popup takes the event
// and closes on a press outside it, which Qt then hands to the window again.
QWidget* WindowPressTarget(QObject* watched, QEvent* event);

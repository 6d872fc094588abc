// A sensor takes one call at a time, whichever library sends it. A library
// whose connection watches the sensor (libdravik's heartbeat) must ask it
// nothing while another library's call to it is out: the sensor would
// queue the question behind that call and a live sensor would look lost.
// The libraries are separate shared objects, so the program joins them: it
// hands the watching library's two functions to the calling library
// (libkeltrov's SetCodeBlockingCallWatch), which calls them around each of
// its calls. Without a watch nothing is told.
#pragma once

// How a watched call ended.
enum VtSensorCallOutcome : int {
    // A reply came (whatever it held): the sensor is there.
    VT_SENSOR_CALL_ANSWERED = 0,
    // The call's connection broke, was refused, went unanswered or was
    // closed without a reply: the sensor may be gone.
    VT_SENSOR_CALL_CONNECTION_FAILED = 1,
    // No reply for another reason (the call's limit ran out, the caller cut
    // it, nothing could be sent): it tells nothing about the sensor.
    VT_SENSOR_CALL_ENDED = 2,
};

// A call to the sensor at host:port goes out now. Returns a token for the
// end (0: the watcher does not watch that sensor). May wait briefly for a
// question the watcher has out (at most its probe's limit, about 2 s).
// Called on the calling library's thread, never with a lock the watcher
// could wait for.
typedef int (*VtSensorCallBegins)(const char* host, int port);
// The call of `token` ended with `outcome` (a VtSensorCallOutcome). Never waits.
typedef void (*VtSensorCallEnds)(int token, int outcome);

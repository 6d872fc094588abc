// The first step of every thread of the simulator. A test can make each new
// thread wait a while there, as a loaded machine's scheduler may before it
// runs a thread at all: what a thread works with must be given to it when it
// is made, and a stop that comes before its first step must still end it.
#pragma once

#include <chrono>

namespace vt::sim {

// Threads started from now on each wait a different time, up to `longest`,
// before their first step; 0 (the default): none waits.
void setThreadStartDelay(std::chrono::milliseconds longest);
// Called first by each thread of the simulator.
void threadStarting();

}  // namespace vt::sim

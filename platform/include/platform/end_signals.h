// The signals that end the program (SIGTERM, as the run command ends it;
// SIGINT, Ctrl+C; SIGHUP, its terminal gone) end it at once, as without a
// handler, but its connections to the sensor are reset, not closed. Closed
// by the kernel at the end, a connection still sends what the kernel holds
// of a request: an upload the sensor had stopped reading reached it after
// the program was gone, and the sensor stored it. A reset sends nothing
// more, as when a call is given up.
#pragma once

namespace vt {

// Sets the handler for each of those signals that is not ignored (a program
// started with SIGHUP ignored, by nohup, keeps it so). The handler marks
// every TCP connection of the process to reset when it is closed (SO_LINGER
// 0; nothing changes for the calls meanwhile: none fails and none is sent
// again) and lets the signal end the process as its default does.
void ResetConnectionsWhenASignalEnds();

}  // namespace vt

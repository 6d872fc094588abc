// Misbehaviour the simulator can put on one method's replies, so tests can
// show how the client copes with slow, silent or broken sensors.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vt::sim {

enum class LengthField {
    Normal,     // "Content-length: <n>"
    LowerCase,  // "content-length: <n>"
    Missing,    // no length field at all
    Wrong,      // a length larger than the body
    Oversized,  // a length beyond what any client takes (4 GiB), the body as usual
};

// A reply that says the connection ends with it, and then the close.
enum class ClosingReply {
    None,             // "HTTP/1.1", the connection kept (unless closeAfterReply closes it unsaid)
    Http10,           // "HTTP/1.0" without "Connection: keep-alive"
    ConnectionClose,  // "HTTP/1.1" with "Connection: close"
};

struct MethodFaults {
    std::chrono::milliseconds delay{0};         // wait this long before answering
    bool hold = false;                          // answer only once XmlRpcServer::releaseHeld() is called
                                                // (a minute at the most, so a test fails rather than hangs)
    bool silence = false;                       // read the request and never answer
    std::size_t dripBytes = 0;                  // > 0: send the reply this many bytes at a time ...
    std::size_t dripPieces = 0;                 // ... or, > 0, in this many pieces of about one size ...
    std::chrono::milliseconds dripInterval{0};  // ... with this pause between the pieces
    bool closeMidReply = false;                 // send half the reply, then close
    bool closeWithoutReply = false;             // close as soon as the request is read
    bool closeAfterReply = false;               // answer, then close the connection
    ClosingReply closingReply = ClosingReply::None;
    bool closeAtNextRequest = false;              // answer and keep the connection, then close it without
                                                  // reading once the next request's first bytes are there
                                                  // (the unread bytes make the close a reset)
    std::size_t readBytes = 0;                    // > 0: take the request this many bytes at a time ...
    std::chrono::milliseconds readPause{0};       // ... with this pause between the pieces (a slow link)
    std::size_t stopReadingAfter = 0;             // > 0: once this many bytes of a request are in ...
    std::chrono::milliseconds stopReadingFor{0};  // ... read nothing for this long, once (a sensor
                                                  // busy elsewhere; its window closes and stays shut)
    bool closeMidRequest = false;                 // close when half the request's body has arrived
                                                  // (a request read whole at once: close, no reply)
    bool resetMidRequest = false;                 // as closeMidRequest, but a reset, never a close
    bool resetAfterRunning = false;               // carry the call out, then reset the connection
                                                  // before any byte of the reply
    bool endOfFileFirst = false;                  // with resetAfterRunning or resetMidRequest: close
                                                  // first (an end of file, which acknowledges all
                                                  // read), the reset 300 ms after it
    std::size_t refuseAfter = 0;                  // > 0: once this many bytes of a request are in,
    int refusalStatus = -1;                       // answer [refusalStatus] (with `fault`: the fault)
                                                  // with "Connection: close" and close, the rest
                                                  // unread (a reset)
    bool fault = false;                           // answer with a fault instead of the method's reply
    int faultCode = 1;
    std::string faultString = "simulated fault";
    LengthField lengthField = LengthField::Normal;
    bool spoiledBody = false;  // a body of bytes that are no XML-RPC reply (its length stated rightly)
    int times = 0;             // > 0: only the next this many calls get these faults; 0: every call
};

}  // namespace vt::sim

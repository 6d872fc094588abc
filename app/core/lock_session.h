#pragma once
// The password-lock library as the program calls it (the real libkeltrov,
// or a stand-in in tests that makes its calls fail on purpose), and the
// start of a connection's lock session, which the connect runs on the
// command worker: the status query waits on the sensor (up to the
// communication timeout), so it never holds the window.
#include <string>

class LockLibrary {
public:
    virtual ~LockLibrary() = default;
    virtual int Start(const char* host, int port) = 0;
    virtual int Restart(const char* host, int port) = 0;
    virtual int Finish() = 0;
    virtual int Status(int* status) = 0;
    virtual int Activate(const char* password, int items) = 0;
    virtual int Deactivate() = 0;
    // Gives the lock client up at once from any thread: a call in flight
    // (whichever thread makes it) fails now, and later calls fail unsent
    // until the next Start or Restart. Never waits for a call.
    virtual void Abandon() = 0;
    // Why the calling thread's last Activate or Deactivate got no reply, in
    // libdravik's CallFailure values (0: a reply came, or none known).
    virtual int LastCallFailure() { return 0; }
};

// What the start and the status query of a lock session gave.
struct LockSessionStart {
    static constexpr int kNoLibrary = -52;
    int startResult = kNoLibrary;  // 0: the session runs
    int statusResult = 0;          // the query's result, asked only after a start
    int status = 0;                // its answer: 0 unlocked, above 0 the locked items
    // The session runs and the sensor answered: anything else undoes the connect.
    bool answered() const { return startResult == 0 && statusResult == 0 && status != -1; }
};

// Starts the lock session with the sensor at host:port (a client left over
// from a session whose finish failed is replaced) and asks the sensor's lock
// status. A session that does not answer is finished again here, since the
// connect is then undone. Any thread; without a library, kNoLibrary.
LockSessionStart StartLockSession(LockLibrary* lock, const std::string& host, int port);

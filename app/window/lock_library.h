#pragma once
// The password-lock library of the program: libkeltrov's exports behind the
// LockLibrary calls (core/lock_session.h).
#include <memory>

#include "core/lock_session.h"

// libkeltrov's exports (built into the program, which links the library),
// its calls watched by libdravik's connection to the same sensor. Activate
// and Deactivate give 11 (ErrorCodes::kConnectionLost) for a call the sensor
// never answered (its limit ran out or its connection failed), as a
// libdravik call does; other failures keep the library's code.
std::unique_ptr<LockLibrary> MakeKeltrovLibrary();

// ValidateCodeBlockingPassword, watched the same way (11 for no reply).
// Any thread; the watch is set by MakeKeltrovLibrary.
int ValidateLockPassword(const char* password, int* result);

// Why the calling thread's last lock call got no reply (libkeltrov's
// GetCodeBlockingCallFailure), in libdravik's CallFailure values, as the
// box of a reply that never came reads them.
int LastLockCallFailure();

#pragma once
// The password-lock library of the program: libkeltrov's exports behind the
// LockLibrary calls (core/lock_session.h).
#include <memory>

#include "core/lock_session.h"

// libkeltrov's exports (built into the program, which links the library).
std::unique_ptr<LockLibrary> MakeKeltrovLibrary();

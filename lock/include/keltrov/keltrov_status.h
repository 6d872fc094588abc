// LockStatus: the result codes of libkeltrov's exports.
#pragma once

#include <cstdint>

typedef int32_t LockStatus;

inline constexpr LockStatus KELTROV_OK = 0;
// No lock client: StartCodeBlockingDll has not been called (or was undone).
inline constexpr LockStatus KELTROV_NOT_STARTED = -50;
// StartCodeBlockingDll while a client exists; that client stays.
inline constexpr LockStatus KELTROV_ALREADY_STARTED = -51;
// The client could not be created (no host text, a port outside 1 to 65535,
// no memory).
inline constexpr LockStatus KELTROV_NO_CLIENT = -52;
// The call could not be made or failed, the sensor answered with a fault,
// or the reply's status (element 0) is missing or not an int. Also a null
// pointer argument: nothing is sent then.
inline constexpr LockStatus KELTROV_CALL_FAILED = -53;
// A status or validation reply that is not exactly [status, int value].
inline constexpr LockStatus KELTROV_BAD_REPLY = -54;
// A negative sensor status n comes back as n + KELTROV_SENSOR_STATUS_OFFSET
// (-1 becomes -31); a status so low that this would overflow comes back as
// INT32_MIN.
inline constexpr LockStatus KELTROV_SENSOR_STATUS_OFFSET = -30;

// Why a lock call got no reply (GetCodeBlockingCallFailure, keltrov.h).
// The values are those of libdravik's CallFailure (dravik/comm_status.h),
// so a program that uses both libraries words their causes alike.
typedef int32_t LockCallFailure;

// A reply came (a sensor status, a fault or one the call cannot use among
// them), or the thread has made no call yet.
inline constexpr LockCallFailure KELTROV_FAILURE_NONE = 0;
// Nothing went out: no client, an abandoned one, a null argument, a
// request that could not be made.
inline constexpr LockCallFailure KELTROV_FAILURE_NOT_SENT = 1;
// The sensor refused the connection.
inline constexpr LockCallFailure KELTROV_FAILURE_REFUSED = 2;
// The connection request went unanswered within its limit.
inline constexpr LockCallFailure KELTROV_FAILURE_CONNECT_UNANSWERED = 3;
// The connection broke off: a reset, keep-alive unanswered, the sensor
// acknowledging nothing it owes for 7 s, a reply cut short.
inline constexpr LockCallFailure KELTROV_FAILURE_BROKEN = 4;
// The sensor closed the connection before any byte of a reply.
inline constexpr LockCallFailure KELTROV_FAILURE_CLOSED_WITHOUT_REPLY = 5;
// No reply within the time limit (SetCodeBlockingTimeLimit), or within the
// client's deadline without one.
inline constexpr LockCallFailure KELTROV_FAILURE_TIMED_OUT = 6;
// A reply came and could not be read.
inline constexpr LockCallFailure KELTROV_FAILURE_BAD_REPLY = 7;

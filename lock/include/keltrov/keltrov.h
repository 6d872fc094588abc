// libkeltrov: sets, removes, queries and checks the sensor's password lock.
//
// The library keeps one XML-RPC client to one sensor between
// StartCodeBlockingDll and FinishCodeBlockingDll. Every export may be called
// from any thread. The calls to the sensor are serialised and share the
// client's one connection, kept open between them (a fresh one when the
// sensor closed it or said it would). Each goes once and is never sent again
// once the sensor may have read it (a lock call changes the sensor or checks
// a password: sent twice, the sensor would run it twice); only a kept
// connection's reset before any reply, which the request never reached,
// sends it once more on a fresh connection. A call ends with the sensor's
// reply; within the limit SetCodeBlockingTimeLimit gave, counted from its
// connect to its reply's last byte; when its connection tells the sensor
// gone (a reset or a refused connect at once; a sensor gone from the
// network about 7 s after its last answer, by keep-alive or by the
// acknowledgements it owes); without a limit, after 300 s at the most. A
// sensor that answers late or stops reading for a while is not gone. Each
// of these ends gives KELTROV_CALL_FAILED; the program's sensor connection
// hears of it through the watch (SetCodeBlockingCallWatch) and tells a lost
// sensor; GetCodeBlockingCallFailure tells the caller which end it was.
// Start, restart, finish and AbandonCodeBlocking never wait for a call: a
// call keeps the client it began with until it returns. Texts are 8-bit and
// zero-terminated; the library copies what it needs and never stores a
// password. Results: LockStatus (keltrov/keltrov_status.h).
#pragma once

#include "keltrov/keltrov_status.h"
#include "varnis_tarvel/export.h"
#include "varnis_tarvel/sensor_call_watch.h"

#define KELTROV_API VT_EXPORT_C

// Creates the lock client for the sensor's XML-RPC host and port (path
// "/RPC2"); nothing is sent yet.
// Returns KELTROV_OK, KELTROV_ALREADY_STARTED, KELTROV_NO_CLIENT.
KELTROV_API int StartCodeBlockingDll(const char* host, int port);

// Replaces the lock client by a new one for host and port. When the new one
// cannot be created the library is left without a client.
// Returns KELTROV_OK, KELTROV_NOT_STARTED, KELTROV_NO_CLIENT.
KELTROV_API int RestartCodeBlockingDll(const char* host, int port);

// Closes and deletes the lock client (a call in flight goes on with it until
// it returns). Returns KELTROV_OK, KELTROV_NOT_STARTED.
KELTROV_API int FinishCodeBlockingDll();

// Asks the sensor for its lock status: 0 not locked, above 0 the mask of
// protected functions. *status (caller-owned) is -1 unless KELTROV_OK.
// Returns KELTROV_OK, KELTROV_NOT_STARTED, KELTROV_CALL_FAILED,
// KELTROV_BAD_REPLY or a sensor status (see keltrov_status.h).
KELTROV_API int GetCodeBlockingStatus(int* status);

// Locks the sensor with password (as the sensor is to store it: the program
// sends the framed base64 form) and value, the mask of functions to protect
// (1 service, 2 configuration, 4 statistics reset in monitor state).
// Returns KELTROV_OK, KELTROV_NOT_STARTED, KELTROV_CALL_FAILED or a sensor status.
KELTROV_API int ActivateCodeBlocking(const char* password, int value);

// Removes the sensor's lock. (The name's spelling is the one callers use.)
// Returns KELTROV_OK, KELTROV_NOT_STARTED, KELTROV_CALL_FAILED or a sensor status.
KELTROV_API int DectivateCodeBlocking();

// Has the sensor check password; *result (caller-owned) is the sensor's
// answer (1 right, 0 wrong), -1 unless KELTROV_OK.
// Returns KELTROV_OK, KELTROV_NOT_STARTED, KELTROV_CALL_FAILED,
// KELTROV_BAD_REPLY or a sensor status.
KELTROV_API int ValidateCodeBlockingPassword(const char* password, int* result);

// Every later call ends within seconds, from its connect to its reply's
// last byte: a sensor that stays silent or drips its reply fails the call
// (KELTROV_CALL_FAILED) when they are spent, with no second try. 0 or less:
// no limit. The sensor takes one call at a time across its connections, so
// a lock call waits behind the call it is running (the monitor's poll, held
// up to 20 s): the program sets its communication timeout plus the
// longest poll, so a sensor that stops answering cannot hold a lock call
// for long and a busy one is waited for.
KELTROV_API void SetCodeBlockingTimeLimit(double seconds);

// Has every later call told to a watch: `begins` before it goes out (host
// and port as the client was given them), `ends` with its token and how it
// ended (varnis_tarvel/sensor_call_watch.h). For a program whose other
// connection to the same sensor must ask nothing beside a lock call (the
// sensor takes one call at a time): it passes libdravik's SensorCallBegins
// and SensorCallEnds. Null for either: no watch. Any thread; a call under
// way keeps the watch it began with.
KELTROV_API void SetCodeBlockingCallWatch(VtSensorCallBegins begins, VtSensorCallEnds ends);

// Gives the lock client's connection up at once, without a word to the
// sensor, for a caller that no longer waits for the sensor (the program
// when it has lost the sensor, or ends). Any thread; it never waits for a
// call. The call in flight, whichever thread makes it, returns
// KELTROV_CALL_FAILED now (its connection is reset, no fresh connection is
// opened), and every later call returns KELTROV_CALL_FAILED at once, nothing
// sent, until StartCodeBlockingDll or RestartCodeBlockingDll makes a new
// client. The client stays until then, so FinishCodeBlockingDll still
// returns KELTROV_OK (at once). Returns KELTROV_OK, or KELTROV_NOT_STARTED
// when there is no client (a call still under way on a client that a
// restart or finish replaced is cut all the same).
KELTROV_API int AbandonCodeBlocking();

// Why the calling thread's last lock call got no reply: a LockCallFailure
// (keltrov/keltrov_status.h), KELTROV_FAILURE_NONE when a reply came.
// GetCodeBlockingStatus, ActivateCodeBlocking, DectivateCodeBlocking and
// ValidateCodeBlockingPassword set it on the calling thread whatever they
// return (KELTROV_FAILURE_NOT_SENT when they sent nothing); the other
// exports, and calls of other threads, leave it. Read it right after a call
// that returned KELTROV_CALL_FAILED: a silence (its limit ran out), a
// connection the sensor closed without an answer, one that broke off, a
// refused or unanswered connect. Per thread; any thread; nothing owned.
KELTROV_API int GetCodeBlockingCallFailure(void);

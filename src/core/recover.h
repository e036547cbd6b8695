// What the recovery handler (core/recover_handler.h) works with: the file
// or port the next fault concerns, the last fault, the texts its dump shows.
#pragma once
#include <string>

#include "platform/fault.h"

// True while start-up has not yet reached the point from which every fault
// gets the general handling (mode refusals are then handled in place).
extern bool startupModeFaults;

// A device fault (57) is retried at most this many times in a row before the
// failed operation is skipped, so that a vanished device cannot hang TRAQ.
constexpr int kMaxDeviceRetries = 3;
// Faults 57 further apart than this many seconds start a new run of retries.
constexpr double kDeviceRetryWindow = 2.0;

struct RecoverState {
  int deviceRetries = 0;        // retries of fault 57 in the current run
  double lastDeviceFault = 0;   // Seconds() of the last fault 57
  int depth = 0;                // > 0 while the handler runs
  int lastError = 0;            // the number of the last fault, 0 after handling
  int errorCount = 0;
  std::string fileName;         // the file the next fault concerns
  // What the variable dump of a fatal fault shows of the work in hand.
  std::string diagText;         // "In DoRcvPkt" ...
  int dumpLatestIndex = 0, dumpPositIndex = 0;
  int dumpCounters[6] = {};
};
extern RecoverState recover;
void ResetRecover();
void RegisterRecoverVars();

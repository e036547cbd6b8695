// TNC initialisation and restore, and the command-mode exchange, for
// whichever kind of TNC is attached (link/tnc_driver.h).
#pragma once
#include <string>

// File number of "SYSTEM\RESTORE.TNC": opened by the quit sequence, read
// by RestoreTnc, closed by the quit sequence.
constexpr int kRestoreTncFile = 3;

struct TncState {
  std::string unprotoCmd = "UN TRAQ";  // "UN " + destination (the path is appended)
};
extern TncState tnc;

void ResetTncState();
std::string UnprotoDestination();
void InitTnc();
// The quit sequence's restore: the TNC's own beacon, the notices, and the
// lines of SYSTEM\RESTORE.TNC (open as file kRestoreTncFile).
void RestoreTnc();
// After Ctrl-C: reads the "cmd:" prompt; " TNC not responding " when it
// does not come. True when it came.
bool CommandModeExchange();
// Sends a command line in command mode and reads (and drops) one line, so
// that echoed text does not reach the monitor decoder.
void CommandAndDiscard(const std::string& command);
// True when the own position was ever set: the own record reads neither
// 0000.00N/00000.00W (the first run's) nor blanks. A station on the equator
// or on the zero meridian has a position.
bool OwnPositionSet();
void RegisterTncVars();

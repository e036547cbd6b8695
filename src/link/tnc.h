// TNC initialisation and restore, and the command-mode exchange.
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
void RegisterTncVars();

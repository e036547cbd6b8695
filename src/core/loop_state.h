// The main loop's own state, apart from its routines (core/loop.h), so
// that a module below the loop can read a timer or the band factor
// without including the loop and everything it reaches.
#pragma once
#include <string>

// What the main loop itself writes: its timers, the TNC command it defers,
// the alarm and warning it shows, the key the map drawing holds back.
struct LoopState {
  std::string versionText = "7.3a";
  double nextTickTime = 0;
  std::string pendingKey;
  double lastTncLineTime = 0;
  bool alarmShown = false;
  bool screenSaverOn = false;
  std::string pendingTncCommand;
  double pendingTncCommandTime = 0;
  bool connectedWarning = false;
  bool firstRunRan = false;         // the first-run questions ran at start-up
  double lastDeviceRead = 0;
  float bandFactor = 1;             // 2 on HF, 1 on VHF (set by the periodic step)
};
extern LoopState loop;

void ResetLoopState();
void RegisterLoopVars();

// Start-up, the main loop, the periodic step, the hourly tick and quitting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record.h"
#include "platform/screen.h"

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

// Runs the start-up sequence once and returns; the caller then enters
// MainLoop, which never returns (the program ends by ProgramExit from the
// quit sequence or a fatal fault).
void StartUp();
// Start-up, before anything is drawn: picks the display mode, rows and pages the display offers
// and sets displayKind, the geometry, screenRows, twoPages, monoFallback.
void SelectDisplay();
[[noreturn]] void MainLoop();
// One pass of the main loop; true when the pass found something to do (a
// key, TNC lines, the periodic step, a held fix, the mouse).
bool MainLoopPass();
// The TNC line loop of the main loop (runs while bytes wait on the TNC port).
void TncLineLoop();
// The same for the lines of the network feed beside the TNC.
void FeedLineLoop();
void PeriodicTasks();
void DeviceService();
// A DF unit on the TNC's line (DFSP) pulls DSR low while it sends a bearing.
bool DfUnitHoldsTncLine();
void HourlyTick();
void QuitDialog();
// How long the loop may sleep after a pass that found nothing to do: until
// the next periodic step (or cursor readout), within [0.001, 0.5] s.
double IdleSeconds();

// A pseudo-random number in [0, 1) from the loop's generator.
double Rnd();
void Randomize(double seed);


// Start-up, the main loop, the periodic step, the hourly tick and quitting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/screen_modes.h"
#include "platform/record.h"
#include "platform/screen.h"

struct LoopState {
  std::string versionText = "7.3a";
  std::string displayKind = "VGA";  // "VGA", "EGA" or "CGA"
  int screenRows = 25;
  int bottomRow = 25;
  int twoPages = 0;
  int shownPage = 0;
  bool monoFallback = false;
  float centreY = 175, vscale = 1, rowHeight = 14;
  double nextTickTime = 0;
  int lastError = 0;
  int errorCount = 0;
  std::string fileName;
  std::string commandKey;
  std::string screenMode{screens::kOther};
  std::string pendingKey;
  std::string keyText;              // the key being handled (A$ of the dump)
  double lastKeyTime = 0;
  double lastTncLineTime = 0;
  int netconOn = 0;
  float netconPeriod = 0;
  double lastNetconTime = 0;
  bool alarmRaised = false, alarmShown = false;
  bool screenSaverOn = false;
  std::string pendingTncCommand;
  double pendingTncCommandTime = 0;
  bool saveLogsRequest = false;
  double lastChannelLoadTime = 0;
  bool fadeOn = true;
  double fadeOffTime = 0;
  bool connectedWarning = false;
  bool newBulletinFlag = false;
  double lastBulletinAlertTime = 0;
  std::string backupPath;
  int16_t backupInterval = 0;
  double lastNetDataTime = 0;
  bool spaceMode = false, spaceSuccess = false;
  double spaceSuccessTime = 0, spaceHeardTime = 0;
  bool mscatterMode = false;
  int16_t mscatterDuty = 0;
  int mscatterSector = 1;
  int mscatterLastSlot = -1;
  bool firstRunRan = false;         // the first-run questions ran at start-up
  double lastDeviceRead = 0;
  double lastGpsTime = 0;           // last GPS reading cycle or HSP return
  float bandFactor = 1;             // 2 on HF, 1 on VHF (set by the periodic step)
  ScreenImage cursorImage;          // the map cursor, put by exclusive-or

  // Diagnostic state for the fault dump.
  std::string diagText;             // ES$: "In DoRcvPkt" ...
  int dumpLatestIndex = 0, dumpPositIndex = 0;  // LM, PM
  int dumpCounters[6] = {};         // a, I, J, K, fdx, LDx
};
extern LoopState loop;

void ResetLoopState();
void RegisterLoopVars();

// File number of "SYSTEM\RESTORE.TNC": opened by the quit sequence, read
// by RestoreTnc, closed by the quit sequence.
constexpr int kRestoreTncFile = 3;

// Runs the start-up sequence once and returns; the caller then enters
// MainLoop, which never returns (the program ends by ProgramExit from the
// quit sequence or a fatal fault).
void StartUp();
// Start-up step 2: picks the display mode, rows and pages the display offers
// and sets displayKind, the geometry, screenRows, twoPages, monoFallback.
void SelectDisplay();
[[noreturn]] void MainLoop();
// One pass of the main loop; true when the pass found something to do (a
// key, TNC lines, the periodic step, a held fix, the mouse).
bool MainLoopPass();
// The TNC line loop of the main loop (runs while bytes wait on the TNC port).
void TncLineLoop();
void PeriodicTasks();
void DeviceService();
void HourlyTick();
void QuitDialog();
// How long the loop may sleep after a pass that found nothing to do: until
// the next periodic step (or cursor readout), within [0.001, 0.5] s.
double IdleSeconds();

// A pseudo-random number in [0, 1) from the loop's generator.
double Rnd();
void Randomize(double seed);

// Seams: the loop reaches the decoder and the store through these (tests
// put stand-ins there), and reports each step it takes to trace when set.
struct LoopHooks {
  void (*decode)(const std::string& line);
  void (*store)(int index, const Record& record);
  void (*trace)(std::string_view step);
};
extern LoopHooks loopHooks;
void ResetLoopHooks();

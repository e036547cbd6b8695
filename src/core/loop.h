// Start-up, the main loop, the periodic step, the hourly tick and quitting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/loop_state.h"
#include "platform/record.h"
#include "platform/screen.h"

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



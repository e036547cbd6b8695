// The places where a test puts a stand-in for a routine the program calls.
//
// The test seams are empty in the program, and an empty seam calls the real
// routine (the trace: nothing). A test sets the seams it watches; ResetSeams
// (part of ResetAllState) empties them all again. The upward calls at the
// end are the program's routines, put back after every reset.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/record.h"

struct Seams {
  // The main loop: the decoder of a monitor line, the store of a record,
  // and each step the loop takes, reported by name.
  std::function<void(const std::string& line)> decode;         // DoRcvPkt
  std::function<void(int index, const Record& record)> store;  // StorePosit
  std::function<void(std::string_view step)> trace;
  // What the station store calls on the way.
  std::function<void()> saveTrackHistory;
  std::function<void(int index, int mode)> drwUnit;
  std::function<void(int index)> autoTrack;
  std::function<void(const Record& record, std::string_view tag)> listLine;
  std::function<void()> streetsExport;
  // The operating system's shell that the command-shell escape runs.
  std::function<int(std::string_view command)> shell;  // Shell

  // Calls up the layers: a module below asks for a routine of a module
  // above it without including it. These are not empty in the program:
  // InstallUpwardCalls (core/reset.h) puts the program's routines here at
  // start-up and after every full reset; a test may put its own after it.
  std::function<void()> statusBar;      // StatusBar, after a setting shown there changed
  std::function<void()> settingsLine;   // SettingsLine, likewise
  std::function<void()> periodicTasks;  // PeriodicTasks, while terminal mode holds the loop
  std::function<void(bool showList)> afterMapDrawn;  // the first-run hint, while it is due
};
extern Seams seams;

void ResetSeams();

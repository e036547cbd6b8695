// DF bearings and signal reports.
#pragma once

#include "platform/record.h"

struct DfState {
  bool beamActive = false;   // a beam heading was entered
  double beamTime = 0;       // when
  bool plotOn = false;       // the DF plot is drawn with the map
  int plotMode = -1;         // PlotDfs mode: -1 all, 1 heard, 0 not heard
};
extern DfState df;

void ReadDfUnit(Record& own, double elapsed, int port);

// INPUTS "PwrHtGain" (mode 1) into a record; INPUTS "DF" for a record.
void EnterPhg(int mode, Record& record);
void EnterDfBearing(Record& record);
// F5: a fade-point record at the cursor.
void NewFadePoint(Record& record);
// The DF signal plot of the map: mode -1 every strength, 1 the stations
// that heard the signal, 0 those that did not.
void PlotDfs(int mode);
// PLOTS "FadeDF".
void PlotFadePoints();

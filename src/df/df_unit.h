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
// PLOTS "FadeDF".
void PlotFadePoints();

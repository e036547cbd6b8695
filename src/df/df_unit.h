// DF bearings and signal reports.
#pragma once

#include "platform/record.h"

struct DfState {
  bool beamActive = false;   // a beam heading was entered
  double beamTime = 0;       // when
};
extern DfState df;

void ReadDfUnit(Record& own, double elapsed, int port);

// NMEA input: GPS fixes held and stored by the main loop.
#pragma once

#include "platform/record.h"

struct NmeaState {
  bool storeNow = false;       // the decoder completed a record to store
  bool vtgArrived = false;
  bool fixTaken = false;
  Record pendingFix{80};       // a held GPS fix for tables.pendingStation
  double pendingTime = 0;
  int displacedStation = -1;
  Record displacedFix{80};
};
extern NmeaState nmea;

void ResetNmea();
void RegisterNmeaVars();

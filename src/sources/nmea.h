// NMEA input: GPS fixes held and stored by the main loop.
#pragma once
#include <string>
#include <string_view>

#include "platform/record.h"

struct NmeaState {
  bool storeNow = false;       // the decoder completed a record to store
  bool vtgArrived = false;
  bool fixTaken = false;
  Record pendingFix{80};       // a held GPS fix for tables.pendingStation
  double pendingTime = 0;
  int displacedStation = -1;
  Record displacedFix{80};
  float ownHeading = 0;        // own course (GPS, or INPUTS "Heading")
  double lastGpsTime = 0;      // last GPS reading cycle or HSP return
};
extern NmeaState nmea;

// The NMEA log ("logs\NMEAhhmm.dd"), opened by the GPS OPTNS menu.
constexpr int kNmeaLogFile = 6;

void ResetNmea();
void RegisterNmeaVars();

// One NMEA sentence starting at character basePos + 1 of line, for the
// station call10 (the decoder's SPM lines, VTG lines and relayed sentences).
void NmeaInput(std::string& line, int basePos, std::string_view call10, Record& record);

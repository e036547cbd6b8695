// NMEA input: GPS sentences turned into position records, fixes held for
// their course and speed, the NMEA log, the position difference correction.
//
// Sentences come from the own receiver (second port, or the TNC's line in
// SPM and HSP modes) and from other stations' packets. Every sentence is
// outside input: one with a wrong checksum, a missing or malformed field, a
// latitude, longitude or time out of range is dropped, and no field is
// ever read or written past its end.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/record.h"

struct NmeaState {
  bool storeNow = false;       // an RMC completed a record; the caller stores it
  bool vtgArrived = false;     // a VTG filled pendingFix; the line loop stores it
  bool fixTaken = false;       // a GGA or GLL was accepted in this reading cycle
  bool cycleComplete = false;  // a VTG or RMC completed the reading cycle
  Record pendingFix{80};       // a held GPS fix for tables.pendingStation
  double pendingTime = 0;      // Seconds() when it was built, 0 when none
  int displacedStation = -1;   // a held fix pushed out by a newer one
  Record displacedFix{80};
  float ownHeading = 0;        // own course (GPS at 4 knots or more, or INPUTS "Heading")
  double lastFixTime = 0;      // Seconds() of the last accepted fix
  double lastGpsTime = 0;      // last GPS reading cycle or HSP return
  std::string lastType;        // type of the last sentence read ("GGA" ...)
  // Position difference correction: running error estimates in degrees
  // (north and west positive) and in units of 0.00016 degree.
  float pdcLatErr = 0, pdcLongErr = 0;
  int pdcLatUnits = 0, pdcLongUnits = 0;
  std::string replayCourse;    // course/speed of the last replayed VTG
};
extern NmeaState nmea;

// The NMEA log ("logs\NMEAhhmm.dd"), opened by the GPS OPTNS menu.
constexpr int kNmeaLogFile = 6;

void ResetNmea();
void RegisterNmeaVars();

// One NMEA sentence starting at character basePos + 1 of line ("$" there),
// for the station call10: basePos 0 for a sentence that is the whole line
// (the own receiver), the position of the ":" for a monitored packet.
// record receives the built record.
void NmeaInput(std::string& line, int basePos, std::string_view call10, Record& record);

// From cursor (1-based) finds the next "," and moves the cursor past it;
// error when there is none or the field it opens is empty. A cursor outside
// 1 to 99 sets error, says so and starts again at 1.
void NextField(std::string_view text, int& cursor, bool& error);

// True when the sentence from "$" on has no checksum, or a correct one.
bool NmeaChecksumOk(std::string_view sentence);
// "*hh" for a sentence from "$" on (without checksum).
std::string NmeaChecksum(std::string_view sentence);

// The comma-separated fields of a sentence after its name (the checksum
// and line end left out).
std::vector<std::string> NmeaFields(std::string_view sentence, int skip = 0);

// A replayed sentence as a track point: the line becomes blanks (or the
// call of a logged line) + time stamp + stamp + position + course/speed.
// False when it holds no position (a VTG only remembers its course).
bool NmeaReplayLine(std::string& line);

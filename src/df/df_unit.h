// DF bearings and signal reports.
//
// Three kinds of observation of a hunted transmitter end up in a station
// record: a bearing measured by a Doppler DF unit on a serial port, a
// bearing typed by the operator, and an omni signal-strength report (DFS).
// Fade points mark where the signal faded while driving a pass; each is an
// own object lettered by pass and numbered within it.
//
// Columns written (80-column position record):
//   unit bearing     44 "\", from 52 "/" + BBB/N0Q + "/Q7XZV DF" or "/DSInc DF"
//   typed bearing    44 "\", from 52 "/" + BBB/90Q/BRG/QAL/, from 70 " on " + frequency
//   signal report    45-52 "DFS" + shgd + "/", from 52 "/       /"
//   PHG              45-52 "PHG" + phgd + "/"
//
// The two units (both send bearings relative to the vehicle's heading):
//   letter unit      one character per measurement: "@" to "O" are 16 steps
//                    of 22.5 degrees clockwise from dead ahead, "`" to "o" the
//                    same steps counter-clockwise; other bytes are noise
//   number unit      (dfOn 99) one relative bearing in degrees per field, a
//                    decimal number ended by a carriage return, line feed,
//                    comma or blank; fields that are not a number, or lie
//                    outside -360 .. 360, are refused
#pragma once
#include <string>
#include <string_view>

#include "platform/record.h"

struct DfState {
  bool beamActive = false;   // a temporary beam heading was entered
  double beamTime = 0;       // when (seconds since midnight)
  bool plotOn = false;       // the DF plot is drawn with the map
  int plotMode = -1;         // PlotDfs mode: -1 all, 1 heard, 0 not heard
  int passNo = 0;            // fade points: the pass letter is "A" + passNo
  int fadeNo = 0;            // the fade digit of the last point
  std::string lastResult;    // the last unit reading: "BBB/N0Q", "none", or empty
  int lastCount = 0;         // measurements in it
  std::string numberTail;    // the number unit's unfinished field
};
extern DfState df;

// What one refresh period of unit output adds up to.
struct DfReadings {
  double sinSum = 0, cosSum = 0;
  int n = 0;     // measurements
  int hits = 0;  // 0 to 8
};

// The device step's DF reading: own is a copy of the own record that the
// caller stores back; elapsed the seconds since the last reading; port the
// port the unit is on.
void ReadDfUnit(Record& own, double elapsed, int port);
// The measurements in a burst of unit output (refresh: the device refresh
// period, which scales the hits). DfNumbers keeps a field cut off at the
// end of the burst in tail, to be finished by the next burst.
DfReadings DfLetters(std::string_view bytes, double refresh);
DfReadings DfNumbers(std::string_view bytes, double refresh, std::string& tail);
// "BBB/N0Q" (true bearing, hits, quality) for a vehicle heading, or "none".
std::string DfResult(const DfReadings& r, double heading);

// An answer to the bearing prompt as a true bearing of three digits: "R"
// at its end adds the vehicle heading (noHeading tells that there was none,
// and the bearing is then "000"), "M" the magnetic variation.
std::string TrueBearing(const std::string& answer, bool& noHeading);
// INPUTS "DF" for the own record, and the DF dialog of an object ("\").
void EnterDfBearing(Record& record);
// A temporary typed bearing of the own station that has stood for more
// than three hours (counted across midnight) gives way to a notice.
void LapseBeamHeading();
// mode 1 INPUTS "PwrHtGain" (PHG); mode 0 an omni signal report (DFS).
void EnterPhg(int mode, Record& record);
// The four digits of a PHG (or, with a strength for the power, DFS) text
// from the answers; an empty answer keeps the default digit.
std::string PhgCode(int mode, const std::string& first, const std::string& height,
                    const std::string& gain, const std::string& direction);
// Writes "PHG" or "DFS" + code + "/" at column 45, first moving a free-text
// comment there to column 53; nothing for an area object ("l").
void PutPhgText(Record& record, const std::string& kind, const std::string& code);

// The three characters of the own call that name its fade points.
std::string OwnCallSuffix(const std::string& call);
// F5: a fade-point record at the map cursor; stays blank when the cursor
// has no position.
void NewFadePoint(Record& record);
// The DF signal plot of the map: mode -1 every strength, 1 the stations
// that heard the signal, 0 those that did not.
void PlotDfs(int mode);
// PLOTS "FadeDF": over the current map, each fade point circled, the points
// of a pass joined and each joining line's perpendicular bisector dashed.
void PlotFadePoints();

void RegisterDfVars();

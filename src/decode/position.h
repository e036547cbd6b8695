// Position text and coordinates.
//
// Positions travel and are stored as fixed-width text (latitude DDMM.mmN,
// longitude DDDMM.mmW); computations use degrees as single-precision reals,
// latitude north positive and longitude WEST positive.
#pragma once
#include <string>

#include "platform/record.h"

struct Position {
  float lat = 0;     // degrees, north positive
  float lon = 0;     // degrees, west positive
  char type = ' ';   // report-type character (column 18)
  char symbol = ' '; // symbol character (column 44)
};

// Reads columns 26-43 of a position record (or any text laid out like one).
Position TextToPosition(const Record& record);
Position TextToPosition(const std::string& record);

struct PositionText {
  std::string lat;  // DDMM.mmN, 8 characters
  std::string lon;  // DDDMM.mmW, 9 characters
};
// Minutes always as two digits, a point and two digits (cut, not rounded).
PositionText PositionToText(float lat, float lon);

struct RangeBearing {
  float distance = 0;  // nautical miles
  float bearing = 0;   // degrees from point 1 to point 2
};
RangeBearing DistanceBearing(float lat1, float lon1, float lat2, float lon2);

constexpr double kStatuteMilesPerNautical = 1.1508;
constexpr double kKmPerStatuteMile = 1.609;
// Readouts: the bearing as three digits ("045"), the distance in statute
// miles or kilometres as its integer part + "mi" or "km".
std::string BearingText(float bearing);
std::string DistanceText(float nauticalMiles, bool km);

// Compressed position reports: six destination characters and six payload
// characters carry latitude, longitude, course, speed and the fix status.
#include "decode/compressed.h"

#include "core/recover.h"
#include "decode/columns.h"
#include "decode/packet.h"
#include "decode/position.h"
#include "decode/reports.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

namespace {

int DestValue(std::string_view dest6, int i) {
  int v = Code(CharAt(dest6, i)) - 48;
  if (v > 8) v -= 8;
  return v < 0 ? 0 : v;
}

int PayloadValue(std::string_view line, int col) {
  int v = Code(CharAt(line, col)) - 64;
  return v < 0 ? 0 : v;
}

int Bit(int value, int bit) { return (value >> bit) & 1; }

std::string ThreeDigits(int value) {
  std::string digits = "00" + std::to_string(value);
  return digits.substr(digits.size() - 3);
}

}  // namespace

void Ctraq(std::string_view dest6, std::string& line, int colonPos) {
  recover.diagText = "inCtraq";
  int v[7], w[7];
  for (int i = 1; i <= 6; ++i) {
    v[i] = DestValue(dest6, i);
    w[i] = PayloadValue(line, colonPos + 1 + i);
  }
  recover.diagText = "Starting C1";
  // Signs and the longitude hundreds from the first destination value.
  int v1 = v[1];
  int ns = v1 / 16;
  v1 -= 16 * ns;
  int ew = v1 / 8;
  v1 -= 8 * ew;
  int lonHundreds = v1 / 4;
  v1 -= 4 * lonHundreds;
  // 1 north, 0 south (1 west, 0 east). Characters past the coded range give
  // larger quotients; they count as 1 rather than multiply the degrees.
  float latSign = ns == 0 ? -1.0f : 1.0f;
  float lonSign = ew == 0 ? -1.0f : 1.0f;
  int v2 = v[2] + 32 * v1;
  int latTens = v2 / 10, lonTens = v2 % 10;
  int latUnits = v[3] % 16, latMinutes = v[4] + 32 * (v[3] / 16);
  int lonUnits = v[5] % 16, lonMinutes = v[6] + 32 * (v[5] / 16);
  bool oldFix = w[1] / 32 == 0;
  int latHundredths = w[2] + 64 * Bit(w[1], 1);
  int lonHundredths = w[3] + 64 * Bit(w[1], 0);
  int course = w[5] + 100 * (w[4] / 8) + 64 * Bit(w[4], 2);
  int speed = w[6] + 64 * Bit(w[4], 0);
  if (Bit(w[4], 1)) speed *= 10;

  float lat = latSign * (10.0f * latTens + latUnits + (latHundredths / 100.0f + latMinutes) / 60.0f);
  float lon = lonSign * (100.0f * lonHundreds + 10.0f * lonTens + lonUnits +
                         (lonHundredths / 100.0f + lonMinutes) / 60.0f);
  PositionText text = PositionToText(lat, lon);

  recover.diagText = "Starting to build packet";
  // A known station keeps its symbol; an empty one would shift every column.
  std::string symbol = ".";
  if (tables.currentStation >= 1) symbol = DefaultSymbol(tables.currentStation);
  if (symbol.size() != 1) symbol = ".";

  std::string comment = Mid(line, colonPos + 8) + Spaces(21);
  if (oldFix) comment.replace(10, 10, " (old fix)");

  recover.diagText = "Assembling...";
  line = Left(line, colonPos) + stamps.stampField + text.lat + "/" + text.lon + symbol +
         ThreeDigits(course) + "/" + ThreeDigits(speed) + "/TRAQc " + comment;
  recover.diagText = "Finished Ctraq";
}

#include "weather/wx_station.h"

#include "core/display.h"
#include "core/loop.h"
#include "core/unbuilt.h"
#include "core/settings.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"

namespace {

// A temperature field as shown: Fahrenheit, or Celsius with metric units.
std::string Degrees(const std::string& field) {
  if (!cfg.metricUnits) return field;
  return NumField(static_cast<float>(IntPart(Val(field) * 0.555 - 17.26)));
}

}  // namespace

void ShowWxLine(int index) {
  if (index < 0 || index >= static_cast<int>(tables.positTable.size())) return;
  const Record& rec = tables.positTable[index];
  std::string f = rec.Mid(44);  // f counts from 1 at column 44
  const std::string deg(1, static_cast<char>(248));
  std::string line = " " + rec.Mid(1, 9);
  if (Mid(f, 2, 3) == "NWS") {
    line += Mid(f, 9, 30);
  } else {
    line += Mid(f, 2, 3) + ":";
    if (cfg.metricUnits)
      line += NumField(static_cast<float>(IntPart(Val(Mid(f, 7, 2)) * 1.61 + 0.5))) + " KPH ";
    else line += Mid(f, 7, 2) + " MPH ";
    line += Degrees(Mid(f, 11, 3)) + deg + (cfg.metricUnits ? "C " : "F ");
    char kind = Mid(f, 15, 1).empty() ? ' ' : Mid(f, 15, 1)[0];
    if (kind == 'D') {
      line += "Dp " + Degrees(Mid(f, 16, 3)) + deg;
    } else if (kind == 'R') {
      std::string last = Mid(f, 18, 1) == "/" ? "" : Mid(f, 18, 1);
      line += Mid(f, 16, 1) + "." + Mid(f, 17, 1) + last + " in";
    } else {
      line += Spaces(7);
    }
  }
  Locate(1, 17);
  Print(line);
  Box(132, 0, 402, display.rowHeight - 1, 9);
}


void ReadWxStation(Record&) { Unbuilt("ReadWxStation"); }

void ParseUltimeter(const std::string&, std::string& comment, float) {
  Unbuilt("ParseUltimeter");
  comment.clear();
}
void WxMenu() { Unbuilt("WxMenu"); }

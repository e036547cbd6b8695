#include "weather/wx_station.h"

#include "core/unbuilt.h"

void ReadWxStation(Record&) { Unbuilt("ReadWxStation"); }

void ParseUltimeter(const std::string&, std::string& comment, float) {
  Unbuilt("ParseUltimeter");
  comment.clear();
}
void WxMenu() { Unbuilt("WxMenu"); }

#include "weather/wx_station.h"

void ReadWxStation(Record&) {}

void ParseUltimeter(const std::string&, std::string& comment, float) { comment.clear(); }
void WxMenu() {}

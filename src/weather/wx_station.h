// Weather station on the second port.
#pragma once
#include <string>

#include "platform/record.h"

void ReadWxStation(Record& own);

// One Ultimeter data line into the weather comment (also a remote station's
// data received in a packet, with rainUnits 99: the raw count form).
void ParseUltimeter(const std::string& line, std::string& comment, float rainUnits);

// One line of a station's weather at row 1, column 17: call, wind,
// temperature and dew point or rain, from its record's columns 44 on.
void ShowWxLine(int index);

// "W": the weather command menu.
void WxMenu();

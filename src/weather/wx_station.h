// Weather station on the second port.
#pragma once
#include <string>

#include "platform/record.h"

void ReadWxStation(Record& own);

// One Ultimeter data line into the weather comment (also a remote station's
// data received in a packet, with rainUnits 99: the raw count form).
void ParseUltimeter(const std::string& line, std::string& comment, float rainUnits);

// "W": the weather command menu.
void WxMenu();

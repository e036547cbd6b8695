// Weather alarms on other stations' reports, and the weather service's
// (NWS) stations: their positions from SYSTEM\NWSposns.dat and their
// observations from a text file, turned into weather comments.
#pragma once
#include <string>

#include "platform/record.h"

constexpr int kNwsFile = 13;

// Compares a weather report with the alarm limits; sets colour to 12 when a
// limit is exceeded within the alarm range.
void WxAlarmCheck(const Record& record, int& colour);

// The WX menu's "A": shows and changes the alarm limits.
void WxAlarmMenu();
// The five limits as the alarm menu shows them.
std::string WxAlarmSettingsText();

// The WX menu's "N": the NWS submenu.
void NwsMenu();
// Weather-service stations near the cursor from SYSTEM\NWSposns.dat: added
// to the tables (add), or only shown in the scratch slots after them.
void LoadNwsStations(bool add);
// Observations from the NWS data file into the weather-service stations'
// records (asks for the file name).
void LoadNwsData();
// The same from a named file, without the question (the script's way in).
bool LoadNwsFile(const std::string& name);

// The weather comment of one NWS observation line (columns 45-77), or the
// garbled notice when its values cannot be right.
std::string NwsWeatherText(const std::string& line);

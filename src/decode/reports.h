// Position, status and object reports; position and weather queries.
#pragma once
#include <string>

// The station bookkeeping and report decoding of an accepted packet whose
// information field is no query, ping or raw weather data. Objects rewrite
// the line in place into a report of the object.
void DecodeReport(std::string& line);
// "?TRAQ?" with an optional area (withArea), or a directed query received as
// a message (no area, no random delay): moves the own report, the beacon,
// the own objects and the pending messages to a reply time.
void AnswerQuery(const std::string& line, bool withArea);
// "?WX?": a weather station answers within 30 s.
void WeatherQuery();
// Weather-station data from another station ("*" + 13 characters, or "#").
void RemoteWeather(const std::string& line);
// The symbol of a station whose report carries none.
std::string DefaultSymbol(int index);
// With Morse read-out on: the newest all-beacon record on the bottom row
// and "de " + its call and text in Morse.
void AnnounceNewestBeacon();

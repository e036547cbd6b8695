// The own weather reports: a weather station on the second port sending
// 15-character data lines (with the rain history kept for it), the manual
// entry, the one-line weather display and the WX command menu.
#pragma once
#include <cstdint>
#include <string>

#include "platform/record.h"

constexpr int kRainSlots = 6;          // ten-minute slots of the hour
constexpr int kRainHours = 25;         // hours 0-24
constexpr int kRainRestart = 9;        // slot index that marks the history for a restart
constexpr int kWxLineLength = 15;      // one data line of the station
constexpr int kWxLineLimit = 255;      // longest line kept from the port

struct WxState {
  // Gauge counts (hundredths of an inch) at the start of each slot and
  // hour, and the index last written; a slot index of 9 restarts both.
  int32_t rainSlots[kRainSlots] = {};
  int rainSlotLast = kRainRestart;
  int32_t rainHours[kRainHours] = {};
  int rainHourLast = 0;
  std::string lastWxText;   // the last automatic weather comment
  std::string lastWxLine;   // the last line read from the station
  std::string partLine;     // bytes of a line not yet ended
};
extern WxState wx;

void ResetWxState();
void RegisterWxVars();

// The device step: reads the station's last complete line into `own`
// (a copy of the own record, stored back by the caller).
void ReadWxStation(Record& own);

// One data line into the weather comment. rainUnits 99 gives the raw
// gauge count (another station's data heard in a packet); own readings
// also keep the rain history and may make the own report due.
void ParseUltimeter(const std::string& line, std::string& comment, float rainUnits);

// The weather comment of one data line, without the side effects on the
// own report (the decoder's form for other stations).
std::string UltimeterComment(const std::string& line, float rainUnits, int minutes, int hour);

// The manual entry ("E" in the WX menu).
void EnterWx();

// The weather fields of one manual entry, from the operator's answers.
// metric is the sticky metric flag, set by a "K" or "C" answer.
struct WxAnswers {
  std::string direction, speed, temperature, dewPoint, rain, pressure;
};
struct WxFields {
  std::string head;  // columns 44-56: "_" + direction + "/" + speed + "/T" + temperature
  std::string tail;  // columns 57 on: dew point, pressure, rain and the tag
};
WxFields ManualWxFields(const WxAnswers& answers, bool& metric);

// One line of a station's weather at row 1, column 17: call, wind,
// temperature and dew point or rain, from its record's columns 44 on.
void ShowWxLine(int index);
void ShowWxRecord(const Record& record);

// "W": the weather command menu.
void WxMenu();

// Marks the rain history for a restart (the alarm menu's "ZeroRn").
void RestartRainHistory();

// The clock texts that stamp records and reports.
//
// timeStamp is "ddhhmm" (day of month, hour, minute), in UTC when the clock
// keeps UTC or the band is HF; stampField is "@" + timeStamp + "z" for UTC,
// "@" + timeStamp + "/" for local time.
#pragma once
#include <string>

struct TimeStamps {
  std::string timeStamp = "000000";     // ddhhmm
  std::string timeStamp7 = "000000 ";   // timeStamp + " ", columns 11-17 of records
  std::string stampField = "@000000/";  // "@" + timeStamp + "z" or "/"
};
extern TimeStamps stamps;

void ResetTimeStamps();
// Recomputes the three clock texts from DateText() and TimeText().
void MakeTimeStamp();
// Own position record: columns 11-16 = timeStamp, 18-25 = stampField.
void StampOwnRecord();
void RegisterTimeStampVars();

// The clock texts that stamp records and reports.
#pragma once
#include <string>

struct TimeStamps {
  std::string timeStamp = "000000";     // ddhhmm
  std::string timeStamp7 = "000000 ";   // timeStamp + " "
  std::string stampField = "@000000/";  // "@" + timeStamp + "z" or "/"
};
extern TimeStamps stamps;

void MakeTimeStamp();
void StampOwnRecord();
void RegisterTimeStampVars();

// Own position report and beacon timing.
#pragma once
#include <string>

void OwnPosit();

// Report timer state (the status line's " P" countdown reads nextPositTime).
struct ReportState {
  double nextPositTime = 0;   // time of day the report is next due
  float positInterval = 30;   // seconds
  std::string lastPositText;
  std::string beaconTextCmd;
  double lastXmtTime = 0;     // last text handed to the TNC
};
extern ReportState report;

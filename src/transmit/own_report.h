// Own position report and beacon timing.
//
// The own position record (record 0 of the position table) always holds the
// report in its transmitted form; OwnPosit decides when it goes out, takes
// its text from columns 18-80, and decays the interval while it stays the
// same. The beacon itself is sent by the beacon step of the transmit set.
#pragma once
#include <string>
#include <string_view>

// Report timer state (the status line's " P" countdown reads nextPositTime).
struct ReportState {
  double nextPositTime = 0;   // time of day the report is next due
  float positInterval = 30;   // seconds
  std::string lastPositText;  // report text as last composed
  std::string beaconTextCmd;  // pending TNC beacon-text command ("BT /...")
  double lastXmtTime = 0;     // last text handed to the TNC
};
extern ReportState report;

void ResetReportState();
// The report step: sends the own report when due (or forced by the command
// text "X"), then sets the next time by the decay rule.
void OwnPosit();
// The own beacon text in AMTOR form (the beacon step in AMTOR mode).
void AmtorBeacon();
// The own report's text in AMTOR form ("TRAQ DE ..."); SendInfo drops any
// control byte of it (record 0 can be written from the channel in master
// mode) and adds the broadcast's framing.
std::string AmtorPositText();
// The report text of the own record: columns 18-80 (in grid-square mode the
// grid field and the comment), trailing blanks removed.
std::string OwnReportText();
// Whether a report text differs from the last one in the compared parts
// (characters 8-41 and 53 on; the stamp digits and 42-52 are not compared).
bool ReportChanged(std::string_view text, std::string_view last);
void RegisterOwnReportVars();

// ARNAV LORAN input through the TNC's line: a block of short record lines,
// introduced by STX, becomes one time-stamped position report.
#pragma once
#include <string>

struct ArnavState {
  std::string longitude;  // DDDMM.mmW, carried from block to block
};
extern ArnavState arnav;
void ResetArnav();

// line: a monitor line whose information field (after colonPos) starts with
// the STX byte; rewritten in place into a time-stamped position report.
// waypointLine receives a pseudo monitor line for the block's last waypoint.
void ArnavInput(std::string& line, int& colonPos, std::string& waypointLine);
// One record line of a block applied to the block's fields.
struct ArnavBlock {
  std::string latitude = "0000.00N", course, speed, altitude, waypointLine, ids;
};
void ArnavRecord(std::string_view record, ArnavBlock& block);
// The 40-character report text of a finished block.
std::string ArnavReport(const ArnavBlock& block, char symbol);

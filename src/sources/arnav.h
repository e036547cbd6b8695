// ARNAV LORAN input through the TNC's line.
#pragma once
#include <string>

// line: a monitor line whose information field (after colonPos) starts with
// the STX byte; rewritten in place into a time-stamped position report.
// waypointLine receives a pseudo monitor line for the block's last waypoint.
void ArnavInput(std::string& line, int& colonPos, std::string& waypointLine);

// Compressed position reports.
#pragma once
#include <string>
#include <string_view>

// Rewrites a compressed report (six destination characters dest6 and six
// payload characters after the ":" at colonPos) into a time-stamped report
// tagged "/TRAQc ".
void Ctraq(std::string_view dest6, std::string& line, int colonPos);

// Weather alarms and NWS data.
#pragma once

#include "platform/record.h"

// Compares a weather report with the alarm limits; sets colour to 12 when a
// limit is exceeded within the alarm range.
void WxAlarmCheck(const Record& record, int& colour);

#include "weather/wx_alarm.h"

#include "core/unbuilt.h"

void WxAlarmCheck(const Record&, int&) { Unbuilt("WxAlarmCheck"); }

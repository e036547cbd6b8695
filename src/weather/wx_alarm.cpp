#include "weather/wx_alarm.h"

void WxAlarmCheck(const Record&, int&) {}

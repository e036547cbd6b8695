#include "platform/clock.h"
#include "platform/backend.h"
double Seconds() { return 0; }
std::string DateText() { return "01-01-2026"; }
std::string TimeText() { return "00:00:00"; }
void SetTime(std::string_view) {}
void SetDate(std::string_view) {}
void Sleep(double s) { CurrentBackend().Sleep(s); }

// Clock services.
//
// The clock is the machine's local clock plus an offset that SetTime moves;
// TRAQ never sets the machine's clock. The headless backend replaces it with
// a virtual clock that waits advance without sleeping.
#pragma once
#include <string>
#include <string_view>

// Seconds since midnight (fractional), wrapping to 0 at midnight.
double Seconds();
// "mm-dd-yyyy".
std::string DateText();
// "hh:mm:ss".
std::string TimeText();
// Sets the clock from "hh:mm:ss" (or "hh:mm"); moves only TRAQ's offset.
void SetTime(std::string_view text);
// Sets the date part of the offset from "mm-dd-yyyy".
void SetDate(std::string_view text);
// Sleeps (or, headless, advances the virtual clock) for that many seconds.
void Sleep(double seconds);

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
// Sets the clock from "hh:mm:ss" (or "hh:mm", "hh"); moves only TRAQ's
// offset and keeps the date. False (nothing changed) for a malformed time.
bool SetTime(std::string_view text);
// Sets the date from "mm-dd-yyyy" (also "/" or a two-digit year); moves only
// the offset and keeps the time of day. False for a malformed date.
bool SetDate(std::string_view text);
// Back to the machine's clock (tests).
void ResetClockOffset();
// Sleeps (or, headless, advances the virtual clock) for that many seconds.
void Sleep(double seconds);

// The machine's local wall-clock time in the form Backend::Now() uses:
// seconds since the epoch counted so that gmtime() gives the local time.
double MachineLocalNow();
// Days since 1970-01-01 of a civil date (proleptic Gregorian calendar).
long DaysFromCivil(long year, unsigned month, unsigned day);

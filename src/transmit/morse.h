// Morse announcements on the speaker.
//
// New beacons, DX spots, grid squares and the CW test of the CONTROLS menu
// are read out in Morse; nothing goes on the radio. Timing follows the
// "Speed in WPM" setting: one unit is 15 / speed clock ticks (18.2 a
// second), a dot one unit, a dash three, with one silent unit after every
// element and three after every character. Silence is a tone of 20000 Hz,
// above hearing, so that the tone queue keeps the rhythm.
#pragma once
#include <string_view>

constexpr double kCwToneHz = 800;
constexpr double kCwSilentHz = 20000;
constexpr float kCwMinSpeed = 5;

// The code of a character ("." and "-", three blanks for a space), or an
// empty text when the table has no entry for it. Lower case reads as upper.
std::string_view MorseCode(char c);
// Clock ticks per unit at the current speed setting (never below 5 WPM).
double CwUnitTicks();
// Plays text in Morse; returns when all tones are queued. Characters
// without a code are skipped without a pause.
void SendCw(std::string_view text);

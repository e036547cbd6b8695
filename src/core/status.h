// Status displays: the timer area of row 1, the status bar and the settings
// line (the 25/43-row layout and the screen clear are core/display.h's).
//
// The displays keep no state of their own: every call redraws from the
// current settings. The status bar shares its row with the prompt line and
// the settings line shares its row with the input area; whichever was drawn
// last stays.
#pragma once
#include <string>


// The short form of a countdown, printed right after a one- or two-letter
// label: "45", "7", "4m", ">9".
std::string CountdownText(double seconds);

// Row 1 from column 52 (time, countdowns to the next transmissions) and the
// mode box of row 2. Also hands the pending query to the TNC.
void TimerArea();
// Row bottomRow - 1: transmit, logging, filters, band, UNPROTO path.
void StatusBar();
// Row bottomRow - 2: devices, screen saver, Morse speed, filters, device
// periods, alias, map list, tones; then the status bar.
void SettingsLine();

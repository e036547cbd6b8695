// Status displays: the timer area of row 1, the status bar, the settings
// line, the 25/43-row layout and the two-page screen clear.
//
// The displays keep no state of their own: every call redraws from the
// current settings. The status bar shares its row with the prompt line and
// the settings line shares its row with the input area; whichever was drawn
// last stays.
#pragma once
#include <string>

// Pixel edges of the framed text rows, recomputed by ApplyRowLayout for the
// current bottomRow and rowHeight. Text row r covers the pixel rows
// rowHeight * (r - 1) .. rowHeight * r - 1.
struct RowLayout {
  float topEdge[6] = {};       // [k] = rowHeight * k: lower edges of rows 1..5
  float aboveInput7 = 0;       // rowHeight * (bottomRow - 7)
  float aboveInput6 = 0;       // rowHeight * (bottomRow - 6)
  float aboveInput4 = 0;       // rowHeight * (bottomRow - 4)
  float inputTop = 0;          // upper edge of the input row (bottomRow - 2)
  float promptTop = 0;         // upper edge of the prompt row (bottomRow - 1)
  float menuTop = 0;           // upper edge of the menu row (bottomRow)
  float promptFrameBottom = 0; // menuTop - 1
  float menuFrameBottom = 0;   // rowHeight * bottomRow - 1
};
extern RowLayout layout;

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

// Recomputes the row layout values for the current bottomRow and rowHeight,
// sets the text rows and prints the mode notice.
void ApplyRowLayout();

// Clears the screen; with two pages the cleared page 0 is the one shown.
void ClearScreen();

void RegisterStatusVars();

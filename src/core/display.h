// The display geometry: what the display offers (chosen once at start-up by
// SelectDisplay) and the text-row measures every screen lays itself out by.
#pragma once
#include <string>

struct DisplayGeometry {
  std::string displayKind = "VGA";  // "VGA", "EGA" or "CGA"
  int screenRows = 25;              // text rows the display offers (25 or 43)
  int bottomRow = 25;               // the text row the menus use
  int twoPages = 0;                 // 1 when a second display page exists
  int shownPage = 0;
  bool monoFallback = false;        // CGA without its colour mode
  float centreY = 175, vscale = 1, rowHeight = 14;
};
extern DisplayGeometry display;

void ResetDisplayGeometry();
void RegisterDisplayVars();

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

// Recomputes the row layout values for the current bottomRow and rowHeight,
// sets the text rows and prints the mode notice.
void ApplyRowLayout();
// Clears the screen; with two pages the cleared page 0 is the one shown.
void ClearScreen();

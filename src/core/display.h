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

// Grid squares and national grid.
#pragma once
#include <string>
#include <string_view>

struct GridPosition {
  std::string posText;  // "/" + latitude text + "/" + longitude text, empty when not valid
  int precision = 0;    // 8 for a six-character locator, 128 for four
  std::string comment;  // begins with the symbol character
};
// A bracketed locator at character pos + 1 of text, spread by call.
GridPosition parseGdSq(std::string_view text, int pos, std::string_view call);

// PLOTS "GridSq": the grid over the map; the cursor's locator.
std::string ShowGridSquares();
// PLOTS "CAP".
void ShowCapGrid();
// MODES "Grid-sq": grid squares into the own and the position records.
void SetOwnGridSquare();

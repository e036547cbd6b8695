#include "maps/grid.h"

GridPosition parseGdSq(std::string_view, int, std::string_view) {
  GridPosition g;
  g.comment = "c";
  return g;
}

std::string ShowGridSquares() { return {}; }
void ShowCapGrid() {}
void SetOwnGridSquare() {}

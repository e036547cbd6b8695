// Grid squares (Maidenhead locators), the UK National Grid readout and the
// chart grid of SYSTEM\CAPGRID.dat.
#pragma once
#include <array>
#include <string>
#include <string_view>

constexpr int kCapChartCount = 37;

// The chart records: characters 1-6 the chart name, 8-12 the latitude of
// its north edge, 14-18 the west-positive longitude of its west edge, 20-21
// the cell columns, 23-24 the cell rows; cells are a quarter degree.
struct GridState {
  std::array<std::string, kCapChartCount> capCharts{};
  bool chartsLoaded = false;  // once the first record begins "ALB"
  int cursorChart = -1;       // the chart under the cursor, last drawn
};
extern GridState grid;

void ResetGridState();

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
// The national grid reference of a point (shown in the cursor readout).
void NGR(float lon, float lat);

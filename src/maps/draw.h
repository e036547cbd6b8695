// Map drawing: the map page for the current view from a slot's vectors and
// labels, the scale bar and the bottom-row boxes, the other maps' markers
// and borders, then the stations.
#pragma once
#include <string_view>

struct MapDrawState {
  // Feature switches (the FEATURES menu letters A B C D H L R W T).
  bool showAll = true;        // map vectors at all
  bool showBorders = true;    // segments of colour 6
  bool showCalls = true;      // station call labels
  bool dimColours = false;    // colours above 8 drawn 8 lower
  bool showHeadings = true;   // station course lines
  bool showLabels = true;     // map labels
  bool showRoads = true;      // segments of colours 4, 7 and 12
  bool showWater = true;      // segments of colour 3
  bool tint = false;          // dark grey on white text
  bool mapPageValid = false;  // page 1 holds the current map picture
  float bordersRange = 256;   // the smallest map extent whose border is drawn
  bool bordersMode = false;   // map borders shown (Brdrs, Hrchry)
  bool hierarchy = false;     // Hrchry
  int redrawMode = 0;         // 0 full, 1 plots only, 99 overlay
  int lockedSlot = -1;        // the slot drawn whatever the view; -1 unlocked
};
extern MapDrawState mapDraw;

void ResetMapDraw();
void RegisterMapDrawVars();

// The one operation that draws the map for the current view.
void RedrawMap();
// RedrawMap without the choice of map.
void ShowMap();
// The vectors, labels and bottom row of the slot drawn.
void PltLines();

// The map commands.
void AltMap();
void Overlay();
void ToggleLock();
void WhichMap();
void ShowBorders(bool hierarchy);
void ShowAllBorders();
void MapBrdrs(int entry, bool filledPass);
void BordersPrompt();
// The FEATURES menu: 0 nothing, 1 redraw, 2 re-plot stations, 3 labels.
int FeaturesMenu();
void ShowFeaturesOff();
void DrawMapLabels();
// Text ending just left of (x, y) at the text row of y less rowOffset; a
// text beginning "$" carries a symbol drawn at the point.
void DrawLabel(double x, double y, std::string_view text, int rowOffset);

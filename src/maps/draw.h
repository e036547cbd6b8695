// Map drawing.
#pragma once

struct MapDrawState {
  bool mapPageValid = false;  // page 1 holds the current map picture
  float bordersRange = 256;   // the smallest map extent whose border is drawn
  bool bordersMode = false;   // map borders shown (Brdrs, Hrchry)
  bool hierarchy = false;     // Hrchry
  int redrawMode = 0;         // 0 full, 1 plots only, 99 overlay
};
extern MapDrawState mapDraw;

void DrawMap();
void RedrawMap();

// The map commands.
void AltMap();
void Overlay();
void ToggleLock();
void WhichMap();
void ShowBorders(bool hierarchy);
void ShowAllBorders();
// The FEATURES menu: 0 nothing, 1 redraw, 2 re-plot stations, 3 labels.
int FeaturesMenu();
void DrawMapLabels();

// Map drawing.
#pragma once

struct MapDrawState {
  bool mapPageValid = false;  // page 1 holds the current map picture
};
extern MapDrawState mapDraw;

void DrawMap();
void RedrawMap();

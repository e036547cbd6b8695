#include "maps/draw.h"

MapDrawState mapDraw;

void DrawMap() {}
void RedrawMap() {}

void AltMap() {}
void Overlay() {}
void ToggleLock() {}
void WhichMap() {}
void ShowBorders(bool) {}
void ShowAllBorders() {}
int FeaturesMenu() { return 0; }
void DrawMapLabels() {}

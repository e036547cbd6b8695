#include "maps/draw.h"

MapDrawState mapDraw;

void DrawMap() {}
void RedrawMap() {}

#include "df/df_unit.h"

DfState df;

void ReadDfUnit(Record&, double, int) {}

void EnterPhg(int, Record&) {}
void EnterDfBearing(Record&) {}
void NewFadePoint(Record&) {}
void PlotFadePoints() {}

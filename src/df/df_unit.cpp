#include "df/df_unit.h"

#include "core/unbuilt.h"

DfState df;

void ReadDfUnit(Record&, double, int) { Unbuilt("ReadDfUnit"); }

void EnterPhg(int, Record&) { Unbuilt("EnterPhg"); }
void EnterDfBearing(Record&) { Unbuilt("EnterDfBearing"); }
void NewFadePoint(Record&) { Unbuilt("NewFadePoint"); }
void PlotFadePoints() { Unbuilt("PlotFadePoints"); }

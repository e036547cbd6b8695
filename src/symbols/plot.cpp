#include "symbols/plot.h"

void DrwUnit(int, int) {}
void InitSymbolDefaults() {}

PlotState plot;
void PlotAllStations() {}

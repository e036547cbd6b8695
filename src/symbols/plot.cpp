#include "symbols/plot.h"

#include "core/vars.h"

void DrwUnit(int, int) {}
void InitSymbolDefaults() {}

PlotState plot;

void ResetPlotState() { plot = PlotState{}; }

constexpr VarEntry kPlotVars[] = {
    {"fadeOn", &plot.fadeOn},
    {"fadeOffTime", &plot.fadeOffTime},
};
void RegisterPlotVars() { RegisterVars(kPlotVars); }
void PlotAllStations() {}

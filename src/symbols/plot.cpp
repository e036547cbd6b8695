#include "symbols/plot.h"

#include "core/unbuilt.h"
#include "core/vars.h"

void DrwUnit(int, int) { Unbuilt("DrwUnit"); }
void InitSymbolDefaults() { Unbuilt("InitSymbolDefaults"); }

PlotState plot;

void ResetPlotState() { plot = PlotState{}; }

constexpr VarEntry kPlotVars[] = {
    {"fadeOn", &plot.fadeOn},
    {"fadeOffTime", &plot.fadeOffTime},
};
void RegisterPlotVars() { RegisterVars(kPlotVars); }
void PlotAllStations() { Unbuilt("PlotAllStations"); }

// Station plotting on the map.
#pragma once

// Draws station index in a mode (2 = the old position re-plotted in blue).
void DrwUnit(int index, int mode);
// The symbol defaults set at start-up before the configuration is read.
void InitSymbolDefaults();

struct PlotState {
  int phgPlot = 0;  // 0 off, -1 power circles, 2 and 3 the DF plots
  bool fadeOn = true;       // stations not heard for a while fade
  double fadeOffTime = 0;   // Seconds() when fading was switched off
};
extern PlotState plot;
void ResetPlotState();
void RegisterPlotVars();
// Every station again over the map.
void PlotAllStations();

// Station plotting on the map.
//
// DrwUnit draws one station of the position table: it picks the colour from
// the report kind and age, decides whether the current display filter shows
// the station, dead-reckons a moving station along its course, lifts it to
// its altitude in the perspective view and draws its symbol, course line,
// DF bearing line, hurricane wind circles, power circle and call label.
// Records come from the channel: whatever they hold, every drawing step is
// clipped to the page.
#pragma once
#include <string>
#include <string_view>

#include "platform/record.h"

struct PlotState {
  int phgPlot = 0;        // 0 off, -1 power circles, 2 and 3 the DF plots
  bool fadeOn = true;     // stations not heard for a while fade
  double fadeOffTime = 0; // Seconds() when fading was switched off
  bool dotsOnly = false;  // every station as the dot symbol (track replay)
  // The most recent course line, kept so that a re-plot can erase it.
  double leaderX1 = 0, leaderY1 = 0, leaderX2 = 0, leaderY2 = 0;
};
extern PlotState plot;

void ResetPlotState();
void RegisterPlotVars();

// Plots one station record. erase takes the remembered course line away
// first and draws the station in light cyan (the track replay); level is
// the DF signal level of the DF signal plot (0 otherwise); mode 0 is the
// ordinary plot, 1 the plot of a station just stored, 2 the blue mark of
// its previous position. own tells that the record is the own station's.
// Returns the power-height-gain range in miles (0 when not computed).
float DrwUnit(bool erase, const Record& record, float plotState, std::string_view filter, int level,
              int mode, bool own = false);
// Station index of the position table in a mode, under the current
// symbol selection.
void DrwUnit(int index, int mode, bool erase = false);
// The symbol defaults set at start-up before the configuration is read.
void InitSymbolDefaults();

// Hours since an 8-character time field (characters 2-7 day, hour,
// minute), taking the zone of the field into account; 0 to 48.
float AgeInHours(std::string_view field);
// A call label beside a station, where it fits on the map.
void PrintLabel(double x, double y, char sym, float age, float plotState, std::string_view text);

// Every station again over the map.
void PlotAllStations();
// The notice of the symbol filter at the top of the map.
void ShowFilterNotice(std::string_view filter);

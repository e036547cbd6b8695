// The telemetry page and the channel-load meter.
//
// Telemetry packets ("T#" + serial, four analog readings and five bits) are
// kept in the all-beacon list like any new text. Their labels, units,
// scaling equations, bit senses and the page title arrive as messages whose
// text begins "PARM", "UNIT", "EQNS" or "BITS" (the traffic table), or stand
// in the station's own outgoing buffer; defaults apply until one is seen.
#pragma once
#include <array>
#include <string>

struct ChannelLoadState {
  double lastChannelLoadTime = 0;  // Seconds() of the last meter update
  int heardLines = 0;              // monitor lines read since then
  int load = -1;                   // the last load computed, percent (-1 none yet)
};
extern ChannelLoadState channelLoad;

void ResetChannelLoad();
void RegisterChannelLoadVars();

// One monitor line heard (counted for the meter).
void CountChannelLine();
// Updates the meter; sets channelLoad.lastChannelLoadTime.
void ChannelLoad();

constexpr int kTelemetryChannels = 10;  // 5 analog, 5 digital
constexpr int kTelemetryRows = 16;      // the newest packets the page lists

// What the page labels and scales by.
struct TelemetryDefinitions {
  std::array<std::string, kTelemetryChannels> names;
  std::array<std::string, kTelemetryChannels> units;  // digital: the "on" text
  std::array<double, 15> eqns{};                      // k2, k1, k0 for analog 1..5
  std::string senses;                                 // bit senses, "1"/"0" each
  std::string title;
};
// The defaults overlaid with the definition messages heard and the own
// outgoing lines (later ones win).
TelemetryDefinitions CurrentTelemetryDefinitions();
// One list row of the page for an all-beacon record; empty when the record
// is not a telemetry packet.
std::string TelemetryRow(const std::string& record, const TelemetryDefinitions& defs);

// The telemetry page ("TLM"); fresh clears the screen first.
void ShowTelemetry(bool fresh);

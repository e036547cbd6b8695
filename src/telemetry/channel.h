// Channel-load meter.
#pragma once

struct ChannelLoadState {
  double lastChannelLoadTime = 0;  // Seconds() of the last meter update
};
extern ChannelLoadState channelLoad;

void ResetChannelLoad();
void RegisterChannelLoadVars();

// One monitor line heard (counted for the meter).
void CountChannelLine();
// Updates the meter; sets channelLoad.lastChannelLoadTime.
void ChannelLoad();

// The telemetry page ("TLM"); fresh clears the screen first.
void ShowTelemetry(bool fresh);

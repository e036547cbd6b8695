// Channel-load meter.
#pragma once

// One monitor line heard (counted for the meter).
void CountChannelLine();
// Updates the meter; sets loop.lastChannelLoadTime.
void ChannelLoad();

// The telemetry page ("TLM"); fresh clears the screen first.
void ShowTelemetry(bool fresh);

#include "telemetry/channel.h"

#include "core/loop.h"
#include "platform/clock.h"

void CountChannelLine() {}
void ChannelLoad() { loop.lastChannelLoadTime = Seconds(); }

void ShowTelemetry(bool) {}

#include "telemetry/channel.h"

#include "core/unbuilt.h"
#include "core/vars.h"
#include "platform/clock.h"

ChannelLoadState channelLoad;

void ResetChannelLoad() { channelLoad = ChannelLoadState{}; }

constexpr VarEntry kChannelLoadVars[] = {
    {"lastChannelLoadTime", &channelLoad.lastChannelLoadTime},
};
void RegisterChannelLoadVars() { RegisterVars(kChannelLoadVars); }

void CountChannelLine() { Unbuilt("CountChannelLine"); }
void ChannelLoad() { channelLoad.lastChannelLoadTime = Seconds(); }

void ShowTelemetry(bool) { Unbuilt("ShowTelemetry"); }

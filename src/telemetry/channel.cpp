#include "telemetry/channel.h"

#include "core/vars.h"
#include "platform/clock.h"

ChannelLoadState channelLoad;

void ResetChannelLoad() { channelLoad = ChannelLoadState{}; }

constexpr VarEntry kChannelLoadVars[] = {
    {"lastChannelLoadTime", &channelLoad.lastChannelLoadTime},
};
void RegisterChannelLoadVars() { RegisterVars(kChannelLoadVars); }

void CountChannelLine() {}
void ChannelLoad() { channelLoad.lastChannelLoadTime = Seconds(); }

void ShowTelemetry(bool) {}

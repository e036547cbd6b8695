/*
 * Holds the one shared set of operating modes, restores its defaults and registers its fields as
 * named variables. The reset assigns in place, so the registered addresses stay valid.
 */
#include "transmit/channel_modes.h"

#include "core/vars.h"

ChannelModes modes;

void ResetChannelModes() { modes = ChannelModes{}; }

constexpr VarEntry kChannelModeVars[] = {
    {"netconOn", &modes.netconOn},
    {"netconPeriod", &modes.netconPeriod},
    {"lastNetconTime", &modes.lastNetconTime},
    {"spaceMode", &modes.spaceMode},
    {"spaceSuccess", &modes.spaceSuccess},
    {"spaceSuccessTime", &modes.spaceSuccessTime},
    {"spaceHeardTime", &modes.spaceHeardTime},
    {"mscatterMode", &modes.mscatterMode},
    {"mscatterDuty", &modes.mscatterDuty},
    {"mscatterSector", &modes.mscatterSector},
};

void RegisterChannelModeVars() { RegisterVars(kChannelModeVars); }

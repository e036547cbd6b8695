/*
 * Keeps the operating settings in one global object, gives them their starting values and
 * publishes them by name to the variable registry. The menus and other modules read and write that
 * object directly, while the registry reaches the same members through addresses. A reset
 * therefore shows at once on both sides.
 */
#include "core/settings.h"

#include "core/channel_settings.h"
#include "core/vars.h"

// Starts with the member defaults; the named paths get their free marks when ResetSettings runs.
Settings cfg;

// Assigns over the existing object instead of replacing it, which keeps the addresses in
// kSettingsVars valid.
void ResetSettings() {
  cfg = Settings{};
  ResetChannelSettings();
  // Has to follow the assignment above, which would overwrite the paths. The member defaults do
  // not mark a path as free, so each gets its 64-character record with "*" here.
  for (Record& path : cfg.namedPaths) path = Record(64, "*");
}

// Pairs script names with addresses inside cfg. The qrtMode switch is registered by
// RegisterSetupVars instead, and namedPaths has no entry.
constexpr VarEntry kSettingsVars[] = {
    {"configFileName", &cfg.configFileName},
    {"reloadBackupAtStart", &cfg.reloadBackupAtStart},
    {"mapListName", &cfg.mapListName},
    {"tncPortName", &cfg.tncPortName},
    {"firstPortRole", &cfg.firstPortRole},
    {"aeaTnc", &cfg.aeaTnc},
    {"kamTnc", &cfg.kamTnc},
    {"tncOn", &cfg.tncOn},
    {"tncBaud", &cfg.tncBaud},
    {"port2Dev600", &cfg.port2Dev600},
    {"alias", &cfg.alias},
    {"maxPeriod", &cfg.maxPeriod},
    {"unprotoVia", &cfg.unprotoVia},
    {"hfBand", &cfg.hfBand},
    {"gpsOn", &cfg.gpsOn},
    {"port2Name", &cfg.port2Name},
    {"spmMode", &cfg.spmMode},
    {"hspMode", &cfg.hspMode},
    {"port2Baud", &cfg.port2Baud},
    {"wxOn", &cfg.wxOn},
    {"rainUnits", &cfg.rainUnits},
    {"useWxSymbols", &cfg.useWxSymbols},
    {"dfOn", &cfg.dfOn},
    {"dfspMode", &cfg.dfspMode},
    {"streetsOut", &cfg.streetsOut},
    {"otherDev", &cfg.otherDev},
    {"gridSquareMode", &cfg.gridSquareMode},
    {"devRefresh", &cfg.devRefresh},
    {"devXmt", &cfg.devXmt},
    {"dgpsOpt", &cfg.dgpsOpt},
    {"arnavOn", &cfg.arnavOn},
    {"mouseOn", &cfg.mouseOn},
    {"zoneOffset", &cfg.zoneOffset},
    {"utcClock", &cfg.utcClock},
    {"otherBcnsFilter", &cfg.otherBcnsFilter},
    {"beepsOff", &cfg.beepsOff},
    {"dxMode", &cfg.dxMode},
    {"cwSpeed", &cfg.cwSpeed},
    {"logOn", &cfg.logOn},
    {"cwDxFreq", &cfg.cwDxFreq},
    {"dxSpotFilter", &cfg.dxSpotFilter},
    {"amtorMode", &cfg.amtorMode},
    {"magVar", &cfg.magVar},
    {"avgGroundFeet", &cfg.avgGroundFeet},
    {"wxHighTemp", &cfg.wxHighTemp},
    {"wxLowTemp", &cfg.wxLowTemp},
    {"wxRain", &cfg.wxRain},
    {"wxWind", &cfg.wxWind},
    {"metricUnits", &cfg.metricUnits},
    {"wxAlarmRadius", &cfg.wxAlarmRadius},
    {"masterSlave", &cfg.masterSlave},
    {"refLat", &cfg.refLat},
    {"refLong", &cfg.refLong},
    {"autoXmt", &cfg.autoXmt},
    {"deadReckoning", &cfg.deadReckoning},
    {"metric", &cfg.metric},
    {"uplinksOn", &cfg.uplinksOn},
    {"cwOn", &cfg.cwOn},
    {"twoPort", &cfg.twoPort},
    {"junkFilter", &cfg.junkFilter},
    {"directFilter", &cfg.directFilter},
    {"gdsqFilter", &cfg.gdsqFilter},
    {"posFilter", &cfg.posFilter},
    {"hfGateFilter", &cfg.hfGateFilter},
    {"altNetMode", &cfg.altNetMode},
    {"ignoreMode", &cfg.ignoreMode},
    {"gameMode", &cfg.gameMode},
    {"pdcMode", &cfg.pdcMode},
    {"ggaOpt", &cfg.ggaOpt},
    {"timeSync", &cfg.timeSync},
    {"offGps", &cfg.offGps},
    {"nmeaLogOn", &cfg.nmeaLogOn},
};

void RegisterSettingsVars() {
  RegisterVars(kSettingsVars);
}

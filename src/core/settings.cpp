#include "core/settings.h"

#include "core/vars.h"

Settings cfg;

void ResetSettings() {
  cfg = Settings{};
  for (Record& path : cfg.namedPaths) path = Record(64, "*");
}

void RegisterSettingsVars() {
  RegisterVar("configFileName", &cfg.configFileName);
  RegisterVar("reloadBackupAtStart", &cfg.reloadBackupAtStart);
  RegisterVar("mapListName", &cfg.mapListName);
  RegisterVar("tncPortName", &cfg.tncPortName);
  RegisterVar("firstPortRole", &cfg.firstPortRole);
  RegisterVar("aeaTnc", &cfg.aeaTnc);
  RegisterVar("kamTnc", &cfg.kamTnc);
  RegisterVar("tncOn", &cfg.tncOn);
  RegisterVar("tncBaud", &cfg.tncBaud);
  RegisterVar("port2Dev600", &cfg.port2Dev600);
  RegisterVar("alias", &cfg.alias);
  RegisterVar("maxPeriod", &cfg.maxPeriod);
  RegisterVar("unprotoVia", &cfg.unprotoVia);
  RegisterVar("hfBand", &cfg.hfBand);
  RegisterVar("gpsOn", &cfg.gpsOn);
  RegisterVar("port2Name", &cfg.port2Name);
  RegisterVar("spmMode", &cfg.spmMode);
  RegisterVar("hspMode", &cfg.hspMode);
  RegisterVar("port2Baud", &cfg.port2Baud);
  RegisterVar("wxOn", &cfg.wxOn);
  RegisterVar("rainUnits", &cfg.rainUnits);
  RegisterVar("useWxSymbols", &cfg.useWxSymbols);
  RegisterVar("dfOn", &cfg.dfOn);
  RegisterVar("dfspMode", &cfg.dfspMode);
  RegisterVar("streetsOut", &cfg.streetsOut);
  RegisterVar("otherDev", &cfg.otherDev);
  RegisterVar("gridSquareMode", &cfg.gridSquareMode);
  RegisterVar("devRefresh", &cfg.devRefresh);
  RegisterVar("devXmt", &cfg.devXmt);
  RegisterVar("dgpsOpt", &cfg.dgpsOpt);
  RegisterVar("arnavOn", &cfg.arnavOn);
  RegisterVar("mouseOn", &cfg.mouseOn);
  RegisterVar("zoneOffset", &cfg.zoneOffset);
  RegisterVar("utcClock", &cfg.utcClock);
  RegisterVar("otherBcnsFilter", &cfg.otherBcnsFilter);
  RegisterVar("beepsOff", &cfg.beepsOff);
  RegisterVar("dxMode", &cfg.dxMode);
  RegisterVar("cwSpeed", &cfg.cwSpeed);
  RegisterVar("logOn", &cfg.logOn);
  RegisterVar("cwDxFreq", &cfg.cwDxFreq);
  RegisterVar("dxSpotFilter", &cfg.dxSpotFilter);
  RegisterVar("amtorMode", &cfg.amtorMode);
  RegisterVar("magVar", &cfg.magVar);
  RegisterVar("avgGroundFeet", &cfg.avgGroundFeet);
  RegisterVar("wxHighTemp", &cfg.wxHighTemp);
  RegisterVar("wxLowTemp", &cfg.wxLowTemp);
  RegisterVar("wxRain", &cfg.wxRain);
  RegisterVar("wxWind", &cfg.wxWind);
  RegisterVar("metricUnits", &cfg.metricUnits);
  RegisterVar("wxAlarmRadius", &cfg.wxAlarmRadius);
  RegisterVar("masterSlave", &cfg.masterSlave);
  RegisterVar("refLat", &cfg.refLat);
  RegisterVar("refLong", &cfg.refLong);
  RegisterVar("autoXmt", &cfg.autoXmt);
  RegisterVar("deadReckoning", &cfg.deadReckoning);
  RegisterVar("metric", &cfg.metric);
  RegisterVar("uplinksOn", &cfg.uplinksOn);
  RegisterVar("cwOn", &cfg.cwOn);
  RegisterVar("twoPort", &cfg.twoPort);
  RegisterVar("junkFilter", &cfg.junkFilter);
  RegisterVar("directFilter", &cfg.directFilter);
  RegisterVar("gdsqFilter", &cfg.gdsqFilter);
  RegisterVar("posFilter", &cfg.posFilter);
  RegisterVar("hfGateFilter", &cfg.hfGateFilter);
  RegisterVar("altNetMode", &cfg.altNetMode);
  RegisterVar("ignoreMode", &cfg.ignoreMode);
  RegisterVar("gameMode", &cfg.gameMode);
  RegisterVar("pdcMode", &cfg.pdcMode);
  RegisterVar("ggaOpt", &cfg.ggaOpt);
  RegisterVar("timeSync", &cfg.timeSync);
  RegisterVar("offGps", &cfg.offGps);
  RegisterVar("nmeaLogOn", &cfg.nmeaLogOn);
}

// Operating settings: read from and written to the configuration file,
// switched at run time by the SETUP and CONTROLS menus.
//
// Flags are bool here and -1/0 where they reach a file. Numbers are 32-bit
// floats unless the configuration layout says otherwise.
#pragma once
#include <string>

#include "platform/record.h"

struct Settings {
  // Start-up switch and file name.
  std::string configFileName = "\\CFIG73.QZV";
  bool reloadBackupAtStart = false;
  std::string mapListName = "MAPLIST.USA";

  // TNC port (line 4-6, 26).
  std::string tncPortName;          // "COM1:".."COM4:" or "NONE"
  std::string firstPortRole = "TNC";
  bool aeaTnc = false, kamTnc = false;
  bool tncOn = false;
  std::string tncBaud;              // "9600"
  bool port2Dev600 = false;
  std::string alias = "RELAY";

  float maxPeriod = 1200;           // "Maximum time period between packets"
  std::string unprotoVia = " VIA RELAY";
  bool hfBand = false;

  // Second port and its devices (lines 11-18, 27).
  bool gpsOn = false;
  std::string port2Name = "NONE";
  bool spmMode = false, hspMode = false;
  std::string port2Baud;
  bool wxOn = false;
  float rainUnits = 0;
  bool useWxSymbols = false;
  float dfOn = 0;                   // 0 off, -1 on, 99 Doppler Systems unit
  bool dfspMode = false;
  bool streetsOut = false, otherDev = false;
  bool gridSquareMode = false;
  float devRefresh = 30, devXmt = 540;
  bool dgpsOpt = false, arnavOn = false;
  bool mouseOn = false;

  // Clock and behaviour (lines 20-25).
  float zoneOffset = 0;
  bool utcClock = false;
  bool otherBcnsFilter = true;
  bool beepsOff = false;
  bool dxMode = false;
  float cwSpeed = 15;
  bool logOn = true;
  bool cwDxFreq = false;
  float dxSpotFilter = 0;           // 0 all, 1 HF, 2 VHF
  bool amtorMode = false;
  float magVar = 0, avgGroundFeet = 0;
  float wxHighTemp = 999, wxLowTemp = -99, wxRain = 99, wxWind = 99;
  bool metricUnits = false;
  float wxAlarmRadius = 1024;

  // Master/slave and shared data (line 28), PDC reference (line 29).
  float masterSlave = 0;            // -1 slave, 0 normal, 1 master
  float refLat = 0, refLong = 0;

  // Twelve named digipeater paths of 64 characters ("*" = free).
  Record namedPaths[12];

  // Run-time switches of the SETUP and CONTROLS menus.
  bool autoXmt = true;
  bool deadReckoning = true;
  bool metric = false;
  bool uplinksOn = true;
  bool cwOn = false;
  bool twoPort = false;
  bool junkFilter = false, directFilter = false, gdsqFilter = false, posFilter = false,
       hfGateFilter = false;
  bool altNetMode = false, ignoreMode = false, gameMode = false;
  bool pdcMode = false;
  bool ggaOpt = false, timeSync = false, offGps = false, nmeaLogOn = false;
  bool qrtMode = false;             // F6 "Speed=0 for mobile"
};
extern Settings cfg;

// Back to the defaults that hold before any configuration file is read.
void ResetSettings();
void RegisterSettingsVars();

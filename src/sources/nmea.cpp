#include "sources/nmea.h"

#include "core/unbuilt.h"
#include "core/vars.h"

NmeaState nmea;

void ResetNmea() { nmea = NmeaState{}; }
constexpr VarEntry kNmeaVars[] = {
    {"storeNow", &nmea.storeNow},
    {"vtgArrived", &nmea.vtgArrived},
    {"fixTaken", &nmea.fixTaken},
    {"pendingTime", &nmea.pendingTime},
    {"displacedStation", &nmea.displacedStation},
    {"lastGpsTime", &nmea.lastGpsTime},
};

void RegisterNmeaVars() {
  RegisterVars(kNmeaVars);
}

void NmeaInput(std::string&, int, std::string_view, Record&) { Unbuilt("NmeaInput"); }

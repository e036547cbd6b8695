#include "sources/nmea.h"

#include "core/vars.h"

NmeaState nmea;

void ResetNmea() { nmea = NmeaState{}; }
void RegisterNmeaVars() {
  RegisterVar("storeNow", &nmea.storeNow);
  RegisterVar("vtgArrived", &nmea.vtgArrived);
  RegisterVar("fixTaken", &nmea.fixTaken);
  RegisterVar("pendingTime", &nmea.pendingTime);
  RegisterVar("displacedStation", &nmea.displacedStation);
}

void NmeaInput(std::string&, int, std::string_view, Record&) {}

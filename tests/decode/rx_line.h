// One monitor line as the main loop takes it: the decoder, then the store
// of the record it left when it asked for one.
#pragma once
#include <string>

#include "decode/packet.h"
#include "sources/nmea.h"
#include "stations/tables.h"

inline void RxLine(const std::string& line) {
  nmea.storeNow = false;
  nmea.vtgArrived = false;
  decode.lineTag = "Hrd:";
  decode.remainder.clear();
  DoRcvPkt(line);
  int station = tables.currentStation;
  if (nmea.storeNow && station >= 0) StorePosit(station, decode.record);
}

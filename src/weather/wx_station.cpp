#include "weather/wx_station.h"

void ReadWxStation(Record&) {}

// NMEA output and street-map export for a street-atlas program beside TRAQ.
#pragma once
#include <string>

// The positions of the most recent stations (at most 50, the own station
// among them while it is one of them) written to "STREETS.GPS": first under
// a temporary name, then renamed into place so that a reader never sees
// half a file.
void StreetsExport();
// One line of the street file for a record; empty when it has no position.
std::string StreetsLine(int index);
// The selected station as GGA (and VTG when it moves) on the second port;
// nothing unless the NMEA output option is on.
void NmeaOut(int index);
// The GGA and VTG sentences of NmeaOut, each with its line end (the VTG
// empty when the record has no course and speed).
std::string NmeaOutGga(int index);
std::string NmeaOutVtg(int index);

// NMEA output and street-map export.
#pragma once

void StreetsExport();

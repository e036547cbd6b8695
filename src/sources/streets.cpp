#include "sources/streets.h"

#include "core/unbuilt.h"

void StreetsExport() { Unbuilt("StreetsExport"); }

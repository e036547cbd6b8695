#include "sources/streets.h"

void StreetsExport() {}

#include "link/tnc.h"

std::string UnprotoDestination() { return "TRAQ"; }
void InitTnc() {}
void RestoreTnc() {}

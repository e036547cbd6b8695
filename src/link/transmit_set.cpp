#include "link/transmit_set.h"

TransmitState xmt;

void TransmitSet() {}
void SendInfo(std::string_view) {}
void RegisterTransmitSetVars() {}

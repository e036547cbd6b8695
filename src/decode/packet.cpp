#include "decode/packet.h"

DecodeState decode;

void DoRcvPkt(const std::string&) {}
void RegisterDecodeVars() {}

#include "transmit/morse.h"

#include "core/unbuilt.h"

void SendCw(std::string_view) { Unbuilt("SendCw"); }

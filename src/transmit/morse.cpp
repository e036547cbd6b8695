#include "transmit/morse.h"

void SendCw(std::string_view) {}

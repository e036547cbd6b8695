#include "sources/arnav.h"

void ArnavInput(std::string&, int&, std::string&) {}

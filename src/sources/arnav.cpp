#include "sources/arnav.h"

#include "core/unbuilt.h"

void ArnavInput(std::string&, int&, std::string&) { Unbuilt("ArnavInput"); }

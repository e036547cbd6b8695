// Routines whose module is not built yet keep their name and place, so that
// their callers' order and conditions already stand, and each says so with
// one call: Unbuilt("Xval") records that it was reached. The script's
// "dump unbuilt" lists the names reached, in the order first reached.
// Building the routine means dropping its Unbuilt call.
#pragma once
#include <string>
#include <vector>

void Unbuilt(const char* name);
const std::vector<std::string>& UnbuiltReached();
void ResetUnbuilt();
void RegisterUnbuiltDump();

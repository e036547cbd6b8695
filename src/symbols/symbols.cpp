#include "symbols/symbols.h"

std::string SymbolMenu() { return {}; }
void ShowSymbolChart() {}

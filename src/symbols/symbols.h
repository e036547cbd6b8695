// Symbol set and symbol drawing.
#pragma once
#include <string>

// The symbol picker: the chosen symbol character, empty when none.
std::string SymbolMenu();
// HELPs "Symbols": the symbol chart.
void ShowSymbolChart();

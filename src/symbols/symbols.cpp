#include "symbols/symbols.h"

#include "core/unbuilt.h"

std::string SymbolMenu() {
  Unbuilt("SymbolMenu");
  return {};
}
void ShowSymbolChart() { Unbuilt("ShowSymbolChart"); }

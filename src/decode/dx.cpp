#include "decode/dx.h"

void SortDxSpots() {}

bool DxListingLine(std::string_view) { return false; }
void DecodeDxLine(std::string&, int, const std::string&, const std::string&) {}
void DXall() {}
void ChooseDxSpotFilter() {}

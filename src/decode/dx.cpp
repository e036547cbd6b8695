#include "decode/dx.h"

#include "core/unbuilt.h"

void SortDxSpots() { Unbuilt("SortDxSpots"); }

bool DxListingLine(std::string_view) { Unbuilt("DxListingLine"); return false; }
void DecodeDxLine(std::string&, int, const std::string&, const std::string&) {
  Unbuilt("DecodeDxLine");
}
void DXall() { Unbuilt("DXall"); }
void ChooseDxSpotFilter() { Unbuilt("ChooseDxSpotFilter"); }

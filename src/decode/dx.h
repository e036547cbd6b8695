// DX-cluster spots.
#pragma once
#include <string>
#include <string_view>

// Sorts the DX-cluster mail listing (highest numbers first) and clears the
// mark that a new listing line arrived.
void SortDxSpots();

// A DX-cluster mail listing line (columns counted from the start of text);
// true when it was taken, so that nothing else decodes it. Only in DX mode.
bool DxListingLine(std::string_view text);
// The information field of an accepted packet, in DX mode (spots,
// announcements, user and location replies); may leave a position record.
void DecodeDxLine(std::string& line, int colonPos, const std::string& text,
                  const std::string& destination);

// Alt-A: all DX call areas on the map.
void DXall();
// Alt-F: "Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs".
void ChooseDxSpotFilter();

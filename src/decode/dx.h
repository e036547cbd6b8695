// DX-cluster spots.
//
// In DX mode every accepted packet's information field also goes through
// DecodeDxLine: a cluster node's spots ("DX de "), announcements ("To ALL",
// "To LOC", "WX de ", "WWV de"), user and location replies and its mail
// listing. Spots become all-beacon records and approximate position records
// of the spotted stations, placed by a grid locator in the comment or by the
// call-sign prefix table of SYSTEM\DXcalls.dat.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr int kDxCallsMax = 450;

// One prefix of SYSTEM\DXcalls.dat: up to 3 characters ("*" + digit for a
// Canadian call area, "#" + digit for a United States one), whole degrees,
// longitude west positive.
struct DxCallArea {
  std::string prefix;
  int lat = 0;
  int lon = 0;
};

struct DxState {
  std::vector<DxCallArea> callTable;  // ascending prefixes, at most kDxCallsMax
  bool callTableRead = false;         // read once, on first use
  std::string pendingUser = "xxxx";   // the call of the last "User  " reply
  bool newListing = false;            // a mail listing line arrived since the last sort
};
extern DxState dx;

void ResetDxState();
void RegisterDxVars();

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

// Reads SYSTEM\DXcalls.dat into dx.callTable unless it was read already. A
// missing file leaves the table empty: spots are then listed but not placed.
void LoadDxCalls();
// The approximate position of a call from the prefix table, scattered by a
// few degrees: "/" + latitude text + "/" + longitude text without the
// minutes' decimals; empty when no prefix gives one.
std::string CallAreaPosition(std::string_view call);
// The prefix names at their places on the map.
void DrawCallAreas();
// DX mode was switched on or off: the mail listing of the header table is
// gone either way, and a map shown is drawn again for the new view.
void DxModeSwitched();

// Alt-A: all DX call areas on the map.
void DXall();
// Alt-F: "Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs".
void ChooseDxSpotFilter();

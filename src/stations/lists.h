// List screens and ordering.
//
// The text lists through which the operator reads the station tables: ALL,
// LATEST, HEARD LOG, POSITS (and its filtered view), DIGIPEATERS USED (DX
// mail in DX mode) and MAIL. Each paged list keeps its first shown line;
// a page is 16 lines from text row 6. While LATEST or POSITS is shown the
// decoders keep the visible page current through ListLine.
#pragma once
#include <string>
#include <string_view>

#include "platform/record.h"

constexpr int kPageLines = 16;
constexpr int kListFirstRow = 6;

struct ListState {
  int latestFirst = 0;   // LATEST, HEARD LOG and DIGIPEATERS USED share it
  int positFirst = 0;    // POSITS
  int allFirst = 0;      // ALL
  int dxMailFirst = 0;   // DX mail
  int dxMailCount = 0;   // DX mail listing lines held in headerTable
  // The next ALL screen shows only this station's beacons (the LATEST
  // list's hooked "All beacons" for a station without a position record).
  std::string allOnlyCall;
};
extern ListState lists;

void ResetListState();
void RegisterListVars();

struct PageRange {
  int first = 0;
  int last = 0;
};
// Clamps first to 0..count, shows the page number at row 5 when count is
// more than a page, and puts the text cursor at row 6, column 1.
PageRange PageBounds(int first, int count);

void ShowPositsList();
// Prints one record as a live list line with a tag such as " Pos".
void ListLine(const Record& record, std::string_view tag);

// The list screens of the key table.
void AllList();        // ALL (DX spots in DX mode)
void LatestList();     // LATEST
void HeardList();      // HEARD LOG
void DigiList();       // DIGIPEATERS USED (DX mail in DX mode)
void MailList();       // MAIL
void FilteredPositsList();  // POSITS for the SHOW JUST selection
// A paging key (the upper-cased scan character: "I" PgUp, "Q" PgDn,
// character 132 Ctrl-PgUp, "V" Ctrl-PgDn, "G" Home) moves the first line of
// the list shown, or the map range on the map screen. True when taken; the
// key step then shows the list again (or re-centres and redraws the map).
bool PageKeys(char scan);
// FILE "OrderLsts": latest last.
void OrderLists();
// The first lines of the live list lines go back to the top.
void ResetListOffsets();

// The one-station summary on the bottom rows (hook and find commands).
void StationSummary(int colour);

// One POSITS list line: first 9 characters, the flag ("#" marked, "A" alarm,
// "T" tracked; the later wins), columns 11-80.
std::string PositListText(int index);
// True when the symbol belongs to the SHOW JUST selection ("DoM" mobiles,
// "DoW" weather, else that one symbol).
bool SymbolSelected(char symbol, std::string_view selection);

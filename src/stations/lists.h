// List screens and ordering.
#pragma once
#include <string_view>

#include "platform/record.h"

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

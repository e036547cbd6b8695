#include "stations/lists.h"

void ShowPositsList() {}
void ListLine(const Record&, std::string_view) {}

void AllList() {}
void LatestList() {}
void HeardList() {}
void DigiList() {}
void MailList() {}
void FilteredPositsList() {}
bool PageKeys(char) { return false; }
void OrderLists() {}
void ResetListOffsets() {}

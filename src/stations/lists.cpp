#include "stations/lists.h"

void ShowPositsList() {}
void ListLine(const Record&, std::string_view) {}

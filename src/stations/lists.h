// List screens and ordering.
#pragma once
#include <string_view>

#include "platform/record.h"

void ShowPositsList();
// Prints one record as a live list line with a tag such as " Pos".
void ListLine(const Record& record, std::string_view tag);

// Weather station on the second port.
#pragma once

#include "platform/record.h"

void ReadWxStation(Record& own);

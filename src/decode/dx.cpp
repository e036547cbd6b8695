#include "decode/dx.h"

void SortDxSpots() {}

#include "symbols/plot.h"

void DrwUnit(int, int) {}

#include "df/df_unit.h"

DfState df;

void ReadDfUnit(Record&, double, int) {}

#include "maps/maplist.h"

void LoadMapList(bool) {}
void ChangeMapList() {}

#include "stations/commands.h"

void ShowStation(int) {}
void AutoTrack(int) {}

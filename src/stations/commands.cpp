#include "stations/commands.h"

void ShowStation(int) {}
void AutoTrack(int) {}

void FindAtCursor() {}
void PositsHookedMenu() {}
void LatestHookedMenu() {}
void StepObjects(int) {}
void MoveStation() {}
void KillObject(int) {}
void AddObjectAtCursor() {}
void NextWxStation() {}
void FindStation() {}
void QueryCommand() {}
void ClearHookedDisplay() {}

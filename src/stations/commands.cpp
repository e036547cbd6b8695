#include "stations/commands.h"

#include "core/unbuilt.h"

void ShowStation(int) { Unbuilt("ShowStation"); }
void AutoTrack(int) { Unbuilt("AutoTrack"); }

void FindAtCursor() { Unbuilt("FindAtCursor"); }
void PositsHookedMenu() { Unbuilt("PositsHookedMenu"); }
void LatestHookedMenu() { Unbuilt("LatestHookedMenu"); }
void StepObjects(int) { Unbuilt("StepObjects"); }
void MoveStation() { Unbuilt("MoveStation"); }
void KillObject(int) { Unbuilt("KillObject"); }
void AddObjectAtCursor() { Unbuilt("AddObjectAtCursor"); }
void NextWxStation() { Unbuilt("NextWxStation"); }
void FindStation() { Unbuilt("FindStation"); }
void QueryCommand() { Unbuilt("QueryCommand"); }
void ClearHookedDisplay() { Unbuilt("ClearHookedDisplay"); }

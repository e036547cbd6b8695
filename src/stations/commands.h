// Commands on single stations.
#pragma once

// The goto-station display for a position-table index.
void ShowStation(int index);
// Automatic tracking: re-centre the map on the tracked station's record.
void AutoTrack(int index);

// Enter on the map: hook or unhook the station under the cursor.
void FindAtCursor();
// Enter on the POSITS screen / on the LATEST, HEARD LOG and DIGIPEATERS
// USED screens: the hooked-command menus.
void PositsHookedMenu();
void LatestHookedMenu();
// "+" / "-": step through the objects and hook the next one.
void StepObjects(int direction);
// Insert while hooked: the hooked station to the cursor.
void MoveStation();
// An uplinked object ("+") is killed ("_") and the kill transmitted.
void KillObject(int index);
// INPUTS "AddOBJ": an object at the cursor.
void AddObjectAtCursor();
// "N": the next station with weather data on the weather page.
void NextWxStation();
// OPERATIONS "Find": by call or [grid square.
void FindStation();
// OPERATIONS "Query".
void QueryCommand();
// Blanks the hooked-station display.
void ClearHookedDisplay();

// Commands on single stations: hooking (map cursor, list marker, stepping
// through the objects), the hooked-station display with its hook circle and
// summary rows, centring, tracking, the weather alarm station, marking,
// deleting, finding by call or grid square, the query command, and the
// object commands (add at the cursor, move, uplink, kill).
//
// The hook, the tracked station and the alarm station are indexes into the
// position table (tables.hookedIndex, trackedIndex, alarmIndex) and follow
// it when records are deleted or sorted. The hooked-station display uses
// the four bottom rows: three rows above the bottom the hook label, the
// call, the digipeater path and the hours heard; two above the position
// text; one above the latest text; the bottom row the hooked commands.
#pragma once
#include <string>

#include "platform/record.h"

struct CommandState {
  // Pixel row of the selection marker on the LATEST, HEARD LOG,
  // DIGIPEATERS USED and POSITS screens (the middle of a text row); 0 until
  // it is first placed, when it stands on the first list line.
  float selectionRow = 0;
  // The last station stepped to with "+" or "-" (-1: none yet).
  int stepIndex = -1;
  // The last weather station shown by "N".
  int wxIndex = 0;
  // Where the hook circle stands, to erase it before the next one.
  bool hookCircleShown = false;
  float hookX = 0, hookY = 0;
};
extern CommandState commands;

void ResetCommandState();
void RegisterCommandVars();

constexpr int kHookRadius = 20;
constexpr int kMarkerRadius = 4;

// The hooked-station display for a position-table index: the cursor to
// the station, the hook circle, the label and summary rows, and the hooked
// commands when it is the hooked station.
void ShowHooked(int index);
// Centring on a record: the cursor goes there; unless the last key was
// Home the view centre follows and the map is redrawn; then ShowHooked.
// This is also the goto-station display ("G", the alarm station).
void ShowStation(int index);
// Automatic tracking: re-centre the map when the station nears the edge of
// the view. Unless forced only the tracked station is followed.
void AutoTrack(int index, bool forced = false);

// Enter on the map: hook or unhook the station under the cursor.
void FindAtCursor();
// Enter on the POSITS screen / on the LATEST, HEARD LOG and DIGIPEATERS
// USED screens: the hooked-command menus for the line under the marker.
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
// Blanks the hooked-station display and releases the hook.
void ClearHookedDisplay();
// Removes latest record index (1..latestCount) with its header record and
// heard counts; false when there is no such record.
bool DeleteLatest(int index);

// True on the screens that have a selection marker.
bool SelectionScreen();
// Up (-1) and down (+1) on those screens: the marker moves one row and
// pages the list when it runs off the page.
void MoveSelection(int rows);
// The list line (table index) under the marker, or -1 when the marker
// stands outside the list rows.
int SelectedLine();

// The area query text for a radius ("?TRAQ?lat,lon,radius") and the
// directed query for a call, as the query command sends them.
std::string AreaQueryText(float lat, float lon, float radius);
std::string CallQueryText(const std::string& call);

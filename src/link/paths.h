// The outgoing path: the send announcement and its warnings, the path
// switch, the named paths, the path entry and the query of the TNC's path.
#pragma once
#include <string_view>

// Before every transmission: the notice, the tone, the path warnings.
void AnnounceSend();
// Brings the TNC to xmt.wantedVia (nothing is sent when it is already there).
void PathSwitch();
// Sets xmt.wantedVia from the named path whose first two characters match
// and switches to it; false when no such path is saved.
bool SelectNamedPath(std::string_view name);
// The "U" key: shows and sets the normal path.
void PathEntry();
// Reads back the path the TNC holds into the normal path.
void QueryPath();
// OPERATIONS "D": list, save, delete, alternate, select named paths.
void PathMenu();

// Map lists and map files.
#pragma once

// viewConfigured: the configuration gave a view centre.
void LoadMapList(bool viewConfigured);
// MAP "Chng": another map list, then loads it.
void ChangeMapList();

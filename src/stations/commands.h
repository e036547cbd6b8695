// Commands on single stations.
#pragma once

// The goto-station display for a position-table index.
void ShowStation(int index);
// Automatic tracking: re-centre the map on the tracked station's record.
void AutoTrack(int index);

// Station plotting on the map.
#pragma once

// Draws station index in a mode (2 = the old position re-plotted in blue).
void DrwUnit(int index, int mode);

// DX-cluster spots.
#pragma once

void SortDxSpots();

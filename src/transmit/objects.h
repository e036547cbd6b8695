// Objects and moving objects.
#pragma once

// Transmits the object held in a position record when due (flag "+" forces
// the uplink form).
void ObjSend(int index, char flag);

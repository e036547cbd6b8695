// Objects and moving objects.
#pragma once

// Transmits the object held in a position record when due (flag "+" forces
// the uplink form).
void ObjSend(int index, char flag);

// Test seam: when set, every ObjSend call is reported to it first.
using ObjSendObserver = void (*)(int index, char flag);
void SetObjSendObserver(ObjSendObserver observer);

// Own objects' timing (the status line's " O" countdown) and the game
// mode's move numbers.
struct ObjectState {
  double nextObjTime = 0;     // earliest due time of an own object
  bool objPending = false;    // at least one own object exists
  int moveNo = 0, hisMove = 0;
};
extern ObjectState objects;

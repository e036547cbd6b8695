#include "transmit/objects.h"

ObjectState objects;

static ObjSendObserver gObserver = nullptr;

void SetObjSendObserver(ObjSendObserver observer) { gObserver = observer; }

void ObjSend(int index, char flag) {
  if (gObserver) gObserver(index, flag);
}

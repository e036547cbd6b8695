#include "transmit/objects.h"

#include "core/unbuilt.h"

ObjectState objects;

static ObjSendObserver gObserver = nullptr;

void SetObjSendObserver(ObjSendObserver observer) { gObserver = observer; }

void ObjSend(int index, char flag) {
  Unbuilt("ObjSend");
  if (gObserver) gObserver(index, flag);
}

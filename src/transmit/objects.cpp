#include "transmit/objects.h"

void ObjSend(int, char) {}

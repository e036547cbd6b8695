#include "link/shared_port.h"

SharedPortState sharedPort;

void GpsPortReader() {}
void SharedPortSwitch() {}

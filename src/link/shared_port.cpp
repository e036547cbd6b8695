#include "link/shared_port.h"

SharedPortState sharedPort;

void GpsPortReader() {}
void SharedPortSwitch() {}

void TerminalMode(std::string_view, std::string_view) {}
void DeviceTerminal() {}

#include "link/shared_port.h"

#include "core/unbuilt.h"

SharedPortState sharedPort;

void GpsPortReader() { Unbuilt("GpsPortReader"); }
void SharedPortSwitch() { Unbuilt("SharedPortSwitch"); }

void TerminalMode(std::string_view, std::string_view) { Unbuilt("TerminalMode"); }
void DeviceTerminal() { Unbuilt("DeviceTerminal"); }

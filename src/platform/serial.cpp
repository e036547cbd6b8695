#include "platform/serial.h"
void SetComDevice(int, std::string_view) {}
std::string ComDevice(int) { return {}; }
bool OpenPort(int, std::string_view, int) { return false; }
void ClosePort(int) {}
bool PortOpen(int) { return false; }
int BytesWaiting(int) { return 0; }
std::string ReadBytes(int, int) { return {}; }
void Send(int, std::string_view) {}
void ModemControl(int, bool, bool) {}
bool ModemStatus(int) { return false; }
void UseMemoryPorts(bool) {}
bool UsingMemoryPorts() { return false; }
void FeedPort(int, std::string_view) {}
std::string TakeSent(int) { return {}; }
void SetPortResponder(int, void (*)(int, std::string_view)) {}
void ResetPorts() {}

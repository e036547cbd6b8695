#include "transmit/messages.h"

void MessageStep() {}
int PendingMessageCount() { return 0; }
std::string PendingMessageLine() { return {}; }

// Outgoing messages and acknowledgements.
#pragma once
#include <string>

void MessageStep();
// Number of outgoing message lines pending, and the first of them.
int PendingMessageCount();
std::string PendingMessageLine();

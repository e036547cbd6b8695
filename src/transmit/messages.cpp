#include "transmit/messages.h"

MessageState msgs;

void MessageStep() {}
void EnterMsg() {}
void ReadMsgs() {}
void EraseOutMsg() {}
void KillInMsg() {}
int PendingMessageCount() { return 0; }
std::string PendingMessageLine() { return {}; }

void AckMsg(std::string_view, std::string_view) {}
void ShowMsgs() {}
void DelayMsgRetries(double, double) {}

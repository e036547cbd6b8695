// Outgoing messages and acknowledgements.
#pragma once
#include <string>
#include <string_view>

void MessageStep();
// Number of outgoing message lines pending, and the first of them.
int PendingMessageCount();
std::string PendingMessageLine();

// Retry timing of the outgoing lines (the status line's " M" countdown).
struct MessageState {
  double nextMsgTime = 0;     // earliest due time of an unacknowledged line
  bool msgPending = false;    // at least one unacknowledged line exists
};
extern MessageState msgs;

// The send-message command ("S").
void EnterMsg();
// Reads the received messages ("R").
void ReadMsgs();
// Erases the own outgoing message lines ("E").
void EraseOutMsg();
// Removes the oldest incoming line ("K" without a hooked station).
void KillInMsg();

// A received acknowledgement: marks the line to sender with that digit.
void AckMsg(std::string_view sender, std::string_view digit);
// Draws the messages screen ("MSGS").
void ShowMsgs();
// A position query: every unacknowledged line i due later than `after`
// becomes due at after + spacing * i.
void DelayMsgRetries(double after, double spacing);

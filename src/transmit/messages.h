// Outgoing messages and acknowledgements.
#pragma once
#include <array>
#include <string>
#include <vector>
#include <string_view>

constexpr int kMaxOutMsgs = 10;

// The message step of the timed transmit set: every due line.
void MessageStep();
// Number of outgoing message lines held, and the first of them.
int PendingMessageCount();
std::string PendingMessageLine();

// The outgoing buffer, lines 1..outCount: path prefix (3: "To " or a stored
// path's two letters and a blank) + addressee (9) + ":" + text + "{" digit.
// An acknowledged line has "*ACK* " in its columns 14-19.
struct MessageState {
  double nextMsgTime = 0;     // earliest due time of an unacknowledged line
  bool msgPending = false;    // at least one unacknowledged line exists
  std::array<std::string, kMaxOutMsgs + 1> outMsgs;
  std::array<double, kMaxOutMsgs + 1> msgNextTime{};  // when each line is next due
  std::array<float, kMaxOutMsgs + 1> msgInterval{};   // its current retry interval
  int outCount = 0;
  int msgSeq = 0;             // last line number used, 1..9
};
extern MessageState msgs;

void ResetMessageState();
// The held lines 1..outCount, for the backup file's "s," lines.
std::vector<std::string> OutgoingLines();
// A loaded backup's lines replace the buffer; each is due at once.
void RestoreOutgoingLines(const std::vector<std::string>& lines);

// The send-message command ("S").
void EnterMsg();
// Reads the received messages ("R"): the messages screen.
void ReadMsgs();
// Erases the own outgoing message lines ("E").
void EraseOutMsg();
// Removes outgoing line i (1-based), moving the later lines up.
void DeleteOutMsg(int i);
// Removes the oldest incoming line ("K" without a hooked station).
void KillInMsg();
// Sends the due lines: which "" all, "M" messages only, "U" bulletins only.
void SendMsgs(std::string_view which);

// A received acknowledgement: marks the line to sender with that digit.
void AckMsg(std::string_view sender, std::string_view digit);
// Draws the messages screen ("MSGS").
void ShowMsgs();
// A position query: every unacknowledged line i due later than `after`
// becomes due at after + spacing * i.
void DelayMsgRetries(double after, double spacing);
// Midnight: the time of day restarted, so each line's due time does too.
void RestartMsgTimes();
void RegisterMessageVars();

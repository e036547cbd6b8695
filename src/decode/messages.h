// Messages, bulletins and traffic received.
#pragma once
#include <array>
#include <string>
#include <string_view>

constexpr int kMaxInMsgs = 22;

// Messages addressed to this station, 1..inCount: the sender's call (9) +
// ":" + text (+ "{" number), at most 67 characters after the call.
struct ReceivedMessages {
  std::array<std::string, kMaxInMsgs + 1> inMsgs;
  std::array<int, kMaxInMsgs + 1> dupeCounts{};
  int inCount = 0;
};
extern ReceivedMessages received;

void ResetReceivedMessages();
// An information field with ":" at its column 10.
void HandleMessage(const std::string& line, int colonPos, const std::string& sourceCall);
// Keeps a message for this station; returns the acknowledgement text
// (":ack" or ":rej" + number).
std::string StoreMessage(const std::string& line, const std::string& text);
void StoreBulletin(const std::string& line, int colonPos, std::string_view call,
                   std::string_view addressee);
void StoreTraffic(const std::string& line, int colonPos, std::string_view call,
                  std::string_view addressee);
// A message line without its "{" + number (1 to 5 characters).
std::string MessageWithoutNumber(const std::string& text);
void RegisterReceivedMessageVars();

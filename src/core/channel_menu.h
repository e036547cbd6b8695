// The questions that set today's channel up: the SETUP "Channel" menu, the
// TNC port question it shares with the first run, and the hidden passcode.
// They open ports to check an answer, so they stand above the link modules;
// the settings themselves (channel_settings) stand below them.
#pragma once
#include <string>
#include <string_view>

// Asks for the feed passcode without showing it (each key a "*"); ENTER
// alone gives the receive-only login.
std::string AskPasscode();
// A port answer: 1 to 4, 0 for "None" (first letter N), -1 for anything
// else.
int PortAnswer(const std::string& answer);
// The TNC port question of the first run and the SETUP Channel menu: 1 to
// 4, 0 for "None", or kPortText with the text in portText when the answer
// names a port TRAQ opens (a device path, tcp:, kiss:, kiss-tcp:, feed:),
// checked by opening it (one that cannot be opened is told on the prompt
// line and the question asked again). An empty answer is emptyAnswer, or
// -1 (keep the port) when that is empty too.
constexpr int kPortText = 9;
int AskTncPort(std::string_view question, std::string_view emptyAnswer, std::string& portText);
// The SETUP "Channel" menu.
void ChannelMenu();

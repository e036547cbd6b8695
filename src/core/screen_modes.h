// The screen modes: what the main screen shows, in keys.screenMode.
//
// Each text is what the script's `get screenMode` reads and what a saved
// session records, so the texts never change; code names them only here.
#pragma once
#include <string_view>

namespace screens {

inline constexpr std::string_view kOther = "OTHR";          // nothing with live updates
inline constexpr std::string_view kMap = "MAP";
inline constexpr std::string_view kView = "VIEW";           // the monitor view of raw lines
inline constexpr std::string_view kPosits = "POSITS";       // the position list
inline constexpr std::string_view kPositsSelected = "POSITS-J";  // only the selected symbol classes
inline constexpr std::string_view kLatestList = "LSL";
inline constexpr std::string_view kHeardList = "LSH";       // the heard log by hour
inline constexpr std::string_view kDigiList = "LSD";        // digipeaters used
inline constexpr std::string_view kAll = "ALL";             // the all-beacon list
inline constexpr std::string_view kDxMail = "DXmsgs";       // the DX cluster's mail listing
inline constexpr std::string_view kMail = "MAIL";           // traffic between other stations
inline constexpr std::string_view kMsgs = "MSGS";           // own outgoing and incoming messages
inline constexpr std::string_view kBulletins = "BLTNS";
inline constexpr std::string_view kPathList = "DIGipath";   // the stored paths
inline constexpr std::string_view kPathHelp = "VIA";        // the path help text
inline constexpr std::string_view kTelemetry = "TLM";
inline constexpr std::string_view kSymbolChart = "SYMBOLS"; // the chart of every symbol
inline constexpr std::string_view kHelp = "HELP";           // the key and menu overview
inline constexpr std::string_view kHelpNew = "HELPNEW";     // the help for new users
inline constexpr std::string_view kTitle = "TITLE";         // the title screen

// Both forms of the position list: paging and redrawing treat them alike.
inline bool IsPosits(std::string_view mode) { return mode.substr(0, kPosits.size()) == kPosits; }

}  // namespace screens

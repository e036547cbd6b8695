// The network feed: a TCP stream of monitor lines from the amateur
// network's servers, in the form a TNC prints them.
//
// After connecting TRAQ logs in with one line; the server's lines that
// begin with "#" are its comments. A packet that reaches TRAQ both from
// the radio and from the feed within 30 seconds is decoded once.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

// "user CALL pass CODE vers TRAQ VERSION filter FILTER" + CR LF. An empty
// passcode logs in receive-only ("-1"); an empty filter asks for the
// stations within 200 km of the own position ("r/LAT/LON/200", degrees
// north and east positive).
std::string FeedLoginLine(std::string_view call, std::string_view passcode, std::string_view version,
                          std::string_view filter, double lat, double lonWest);

// Packets seen in the last 30 seconds, by source, destination and
// information (the path differs between the radio and the feed).
struct DuplicateFilter {
  double window = 30;
  std::unordered_map<std::string, double> seen;
  std::deque<std::pair<double, std::string>> order;
  long repeats = 0;
  // True when the line was seen within the window (and counts it); else
  // remembers it.
  bool Repeat(std::string_view line, double now);
};

// The key a line is compared by: "SOURCE>DEST:information" without the
// digipeater path ("" for a line without a header).
std::string DuplicateKey(std::string_view line);

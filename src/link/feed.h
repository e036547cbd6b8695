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
// information (the path differs between the radio and the feed), with the
// times each source brought them.
struct DuplicateFilter {
  double window = 30;
  struct Seen {
    double at[2] = {-1, -1};  // when each source last brought it (-1: not in the window)
  };
  std::unordered_map<std::string, Seen> seen;
  struct Entry {
    double at;
    std::string key;
    int source;
  };
  std::deque<Entry> order;
  long repeats = 0;
  // True when the line was seen within the window (and counts it); else
  // remembers it. With a source (0 the TNC, 1 the feed beside it) only a
  // copy that came from the other source makes a repeat: each source's own
  // repeats (a packet heard direct and again digipeated) are not this
  // filter's to drop.
  bool Repeat(std::string_view line, double now, int source = -1);
};

// The key a line is compared by: "SOURCE>DEST:information" without the
// digipeater path ("" for a line without a header).
std::string DuplicateKey(std::string_view line);

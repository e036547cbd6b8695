// The network feed beside the TNC: what most operators with a radio want,
// the wider picture of the feed servers together with their own channel.
//
// The feed has a port of its own (the setting feedPort, "HOST:PORT", or
// --feed HOST:PORT). TRAQ logs in on it as on a feed in the TNC's place and
// after each reconnect; its lines go through the same decoder as the TNC's,
// and a packet that arrives on both within 30 seconds is decoded once (the
// copy is counted). Only the TNC transmits: nothing goes out on the feed
// beside it but the login, and nothing heard on it makes TRAQ send on the
// radio (no acknowledgement, no answer to a query).
#pragma once
#include <string>
#include <string_view>

#include "link/feed.h"

// Platform port number and receive buffer of the feed beside the TNC.
constexpr int kPortFeed = 3;
constexpr int kFeedBufferBytes = 16384;

struct FeedPortState {
  bool open = false;         // a feed port beside the TNC was opened this run
  std::string target;        // "feed:HOST:PORT"
  std::string buffer;        // the feed's text not yet taken, lines ended by CR
  bool afterCr = false;      // the last byte taken was a CR (its LF is dropped)
  long linesTaken = 0;       // lines taken from the feed port
  long comments = 0;         // the server's "#" lines
  bool commentShown = false;
  long logins = 0;           // login lines sent (one per connection)
  bool lineInHand = false;   // the line being decoded came from the feed beside the TNC
  DuplicateFilter copies;    // packets of the last 30 s from both sources
  bool viewFromFeed[16] = {};  // per view-buffer slot: the line came from the feed
};
extern FeedPortState feedPort;

void ResetFeedPort();
// "HOST:PORT" (or "feed:HOST:PORT") as the port text the feed transport
// opens, "" for none.
std::string FeedPortTarget(std::string_view setting);
// Opens the feed beside the TNC when one is set (at start-up, after the
// TNC); a server that is not there yet is tried again, less often each time.
void OpenFeedPort();
// Closes the feed port and opens it again for the setting (the operator
// named another one, or none).
void ReopenFeedPort();
// The port came back after a loss (or was made late): logs in again.
void FeedPortBack();
// The login line for this station (the own call and position, the
// passcode and filter settings), shared with the feed in the TNC's place.
std::string StationLoginLine();
// Takes what waits on the feed port into its line buffer (also while a
// prompt holds the loop; bounded as the TNC's backlog).
void PumpFeedPort();
// The main loop's feed lines: whether a whole one waits, and taking it
// (server comments are counted and skipped, the first shown on the bottom
// row).
bool FeedLineWaiting();
bool TakeFeedLine(std::string& line);
// True when line (from the TNC, or from the feed when fromFeed) is a copy
// of a packet the other source brought within 30 seconds: it is counted
// and not decoded again. Always false without a feed beside the TNC.
bool ChannelCopy(const std::string& line, bool fromFeed);
// True while the line being decoded came from the feed beside the TNC:
// what it asks for (an acknowledgement, an answer to a query) is not sent
// on the radio.
bool HeardOnFeedBeside();
// The VIEW screen's label of a line's source ("RF " or "NET"), or "" when
// there is no feed beside the TNC (one source needs no label).
std::string ViewSourceLabel(bool fromFeed);
void RegisterFeedPortVars();

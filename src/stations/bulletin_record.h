// The columns of the 80-column bulletin and traffic records.
//
// bulletinTable: a 12-column key (sender, ">", "B" for a long call or a
// blank, the end of the addressee) and the text; the table stands in text
// order so that one bulletin's parts follow each other, and a new text under
// the same key replaces the old one in place.
// trafficTable: messages between other stations, an 11-column head (sender,
// ">", end of the addressee) and the information field from its ":" on; the
// clock writes its hourly ticks into the same table.
#pragma once
#include "platform/record.h"

namespace bulletin {

constexpr int kLength = 80;
constexpr Field kKey{1, 12};
constexpr Field kSender{1, 4};   // enough of the key to tell one sender's block
constexpr Field kText{13, 68};
static_assert(kText.col == kKey.Next() && kText.End() == kLength && kSender.col == kKey.col);

}  // namespace bulletin

namespace traffic {

constexpr int kLength = 80;
constexpr Field kHead{1, 11};
constexpr Field kTickMark{6, 1};  // "*" in an hourly "TIME * TICK:" line
constexpr Field kText{12, 69};    // ":" + the text
constexpr Field kCompared{12, 68};  // what the duplicate check compares
static_assert(kText.col == kHead.Next() && kText.End() == kLength && kCompared.col == kText.col);

}  // namespace traffic

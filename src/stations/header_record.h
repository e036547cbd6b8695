// The columns of the 80-column header record (headerTable, parallel to
// latestTable). Outside DX mode it keeps the raw header of each station's
// latest packet; in DX mode the records are the cluster's mail listing lines
// and have no columns of their own.
#pragma once
#include "platform/record.h"

namespace header {

constexpr int kLength = 80;

// "*" once a packet of the station was heard without digipeating; it is
// never cleared again, so the DIGIPEATERS list can tell direct stations.
constexpr Field kDirect{1, 1};
// The monitor line up to and including the ":" that ends its header.
constexpr Field kLine{2, 79};

static_assert(kLine.col == kDirect.Next() && kLine.End() == kLength);

inline bool HeardDirect(const Record& r) { return r.At(kDirect) == '*'; }

}  // namespace header

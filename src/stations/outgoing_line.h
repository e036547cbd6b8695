// The columns of an outgoing message line (the outgoing buffer of the
// message module, kept as text and saved in the backup's "s," lines).
//
// The information field sent is everything from the addressee on, so the
// path prefix never reaches the channel; "{" and the line's digit end it.
#pragma once
#include <string>
#include <string_view>

#include "platform/record.h"
#include "platform/text.h"

namespace outmsg {

constexpr Field kPrefix{1, 3};     // "To " (normal path) or a stored path's two letters and a blank
constexpr Field kPathName{1, 2};
constexpr Field kAddressee{4, 9};  // upper case, blank padded; "BLN" + digit for a bulletin
constexpr Field kBulletinTag{4, 3};
constexpr Field kColon{13, 1};
constexpr Field kText{14, 67};
constexpr Field kMark{14, 6};       // "*ACK* " or "*REJ* " once answered
constexpr Field kMarkTail{18, 2};  // "* ", the end of either mark
constexpr int kInfo = kAddressee.col;  // the information field starts here
static_assert(kAddressee.col == kPrefix.Next() && kColon.col == kAddressee.Next() && kText.col == kColon.Next());
static_assert(kMark.col == kText.col && kMarkTail.End() == kMark.End());

inline std::string Get(std::string_view line, Field f) { return Mid(line, f.col, f.len); }
inline std::string Info(std::string_view line) { return Mid(line, kInfo); }

}  // namespace outmsg

// The columns of the 120-column latest record (latestTable, allBeaconList).
//
// One record per station heard: its latest status, beacon or position
// comment. The all-beacon list holds copies of these records taken when a
// text first arrived, so it reads them by the same names. Record 0 is the
// own beacon text, which carries its time field in the first columns of the
// text (kBeaconHeader) so that the beacon goes out stamped.
#pragma once
#include <string>

#include "platform/record.h"
#include "platform/text.h"

namespace latest {

constexpr int kLength = 120;

constexpr Field kKey{1, 10};      // the padded call the table is searched by
constexpr Field kCall{1, 9};
constexpr Field kStamp{11, 6};    // time stamp (ddhhmm) of the last update
constexpr Field kStored{1, 17};   // call, time stamp and the blank after it
constexpr Field kText{18, 103};   // the text; "NEW" for a station not yet heard saying anything
// A symbol override at the start of the text: "{" + symbol + "}".
constexpr Field kSymbolOpen{18, 1};
constexpr Field kSymbolChar{19, 1};
constexpr Field kSymbolClose{20, 1};
// What the Morse read-out of a new text sends after the call.
constexpr Field kReadOut{25, 96};
// Record 0, the own beacon: its time field, then what the operator typed.
constexpr Field kBeaconHeader{18, 8};
constexpr Field kBeaconStamp{19, 6};       // ddhhmm inside the header
constexpr Field kBeaconLocatorEnd{25, 1};  // "]" when the header holds a locator
constexpr Field kBeaconText{26, 95};

static_assert(kCall.Next() == kKey.End() && kStamp.col == kKey.Next() && kStored.End() == kStamp.Next());
static_assert(kText.col == kStored.Next() && kText.End() == kLength);
static_assert(kSymbolOpen.col == kText.col && kSymbolChar.col == kSymbolOpen.Next() &&
              kSymbolClose.col == kSymbolChar.Next());
static_assert(kBeaconHeader.col == kText.col && kBeaconStamp.col == kBeaconHeader.col + 1 &&
              kBeaconLocatorEnd.col == kBeaconHeader.End() && kBeaconText.col == kBeaconHeader.Next() &&
              kBeaconText.End() == kLength && kReadOut.End() == kLength);

inline std::string Key(const Record& r) { return r.Mid(kKey); }
inline std::string Call(const Record& r) { return r.Mid(kCall); }
// The text without the blanks that pad the record.
inline std::string Text(const Record& r) { return RTrim(r.Mid(kText)); }

}  // namespace latest

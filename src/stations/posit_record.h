// The columns of the 80-column position record (positTable, trackHistory).
//
// One record per station or object; record 0 is the own station. The track
// history holds copies of these records, so it reads them by the same names.
// Columns 18-80 are the report as received from its type character on, so a
// field of a received report stands at the same distance from its type
// character as in the record (see InReport).
#pragma once
#include <string>

#include "platform/record.h"

namespace posit {

constexpr int kLength = 80;

constexpr Field kKey{1, 10};          // the padded call the tables are searched by
constexpr Field kCall{1, 9};          // call of the station or name of the object
constexpr Field kStamp{11, 6};        // time stamp (ddhhmm) of the last store
constexpr Field kStored{1, 17};       // call, time stamp and the blank after it
// The report header: type character, sender's stamp and its zone character
// ("!******/" for a report without a stamp; a bracketed locator for "[").
constexpr Field kHeader{18, 8};
constexpr Field kType{18, 1};
constexpr Field kSenderStamp{19, 6};  // ddhhmm, or "******"
constexpr Field kZone{25, 1};         // "z" UTC, "/" local or no stamp
constexpr Field kLocator{19, 6};      // inside the brackets of a "[" report
constexpr Field kLocatorEnd{25, 1};   // "]" when the header holds a locator
// The position text DDMM.mmN/DDDMM.mmW: latitude, symbol table, longitude.
constexpr Field kPosition{26, 18};
constexpr Field kLat{26, 8};
constexpr Field kLatDeg{26, 2};
constexpr Field kLatMin{28, 5};
constexpr Field kLatNumber{26, 7};    // DDMM.mm, the number the position filter compares
constexpr Field kLatHemi{33, 1};
constexpr Field kTable{34, 1};        // symbol table, "/" or "\"
constexpr Field kLon{35, 9};
constexpr Field kLonDeg{35, 3};
constexpr Field kLonMin{38, 5};
constexpr Field kLonNumber{35, 8};    // DDDMM.mm
constexpr Field kLonHemi{43, 1};
constexpr Field kSymbol{44, 1};
constexpr Field kHeadAndPosition{kHeader.col, kPosition.End() - kHeader.col + 1};  // 18-43
// The rest of the report: course "/" speed when the report carried them,
// then the comment.
constexpr Field kRest{45, 36};
constexpr Field kCourse{45, 3};
constexpr Field kCourseSlash{48, 1};  // "/" between course and speed
constexpr Field kSpeed{49, 3};
constexpr Field kComment{52, 29};     // what the position filter compares besides the position
constexpr Field kOwner{76, 5};        // "<" + last three of the sender's call + ">" (objects)
// A weather station's record: the weather text replaces symbol and rest,
// and a report decoded from another station's data says so at its end.
constexpr Field kWeather{44, 37};
constexpr Field kWeatherSource{69, 12};

// The distance of a record column from the report's type character: a
// report whose type character follows column `base` of a line has the
// field f at base + InReport(f).
constexpr int InReport(Field f) { return f.col - (kType.col - 1); }
// An object report names the object in its first 9 information columns and
// puts its marker (live "*", killed "_"), which becomes the record's type,
// in column 10: record field f stands at information column InObject(f).
constexpr int InObject(Field f) { return f.col - (kType.col - 10); }

// The fields tile the record as the layout says: a field typed one column
// off would make every reader misread, so the layout checks itself.
static_assert(kCall.Next() == kKey.End() && kStamp.col == kKey.Next() && kStored.End() == kStamp.Next());
static_assert(kType.col == kStored.Next() && kHeader.col == kType.col && kSenderStamp.col == kType.Next() &&
              kZone.col == kSenderStamp.Next() && kZone.End() == kHeader.End());
static_assert(kLocator == Field{kSenderStamp.col, kSenderStamp.len} && kLocatorEnd.col == kZone.col);
static_assert(kPosition.col == kHeader.Next() && kLat.col == kPosition.col && kTable.col == kLat.Next() &&
              kLon.col == kTable.Next() && kSymbol.col == kLon.Next() && kPosition.End() == kLon.End());
static_assert(kLatDeg.col == kLat.col && kLatMin.col == kLatDeg.Next() && kLatHemi.col == kLatMin.Next() &&
              kLatNumber.col == kLat.col && kLatNumber.Next() == kLatHemi.col && kLatHemi.End() == kLat.End());
static_assert(kLonDeg.col == kLon.col && kLonMin.col == kLonDeg.Next() && kLonHemi.col == kLonMin.Next() &&
              kLonNumber.col == kLon.col && kLonNumber.Next() == kLonHemi.col && kLonHemi.End() == kLon.End());
static_assert(kRest.col == kSymbol.Next() && kRest.End() == kLength && kCourse.col == kRest.col &&
              kCourseSlash.col == kCourse.Next() && kSpeed.col == kCourseSlash.Next() &&
              kComment.col == kSpeed.Next() && kComment.End() == kLength && kOwner.End() == kLength);
static_assert(kWeather.col == kSymbol.col && kWeather.End() == kLength && kWeatherSource.End() == kLength);
static_assert(kHeadAndPosition.col == kHeader.col && kHeadAndPosition.End() == kPosition.End());

inline std::string Key(const Record& r) { return r.Mid(kKey); }
inline std::string Call(const Record& r) { return r.Mid(kCall); }
inline char Type(const Record& r) { return r.At(kType); }
inline char Symbol(const Record& r) { return r.At(kSymbol); }
inline std::string Rest(const Record& r) { return r.Mid(kRest); }

}  // namespace posit

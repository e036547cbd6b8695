// Objects and moving objects.
//
// An own object is an ordinary position record whose column 18 is "+"
// (live) or "_" (killed). It is edited with the same dialog as any position
// report and repeated on its own decaying timer (nextXmtTime, xmtInterval of
// the position table): at once, then after intervals growing as
// interval x 1.5 + 2 up to maxPeriod; a kill restarts the series from 8 s.
// Own objects go out only while uplinksOn is set.
#pragma once
#include <string>

#include "platform/record.h"

// Own objects' timing (the status line's " O" countdown) and the game
// mode's move numbers.
struct ObjectState {
  double nextObjTime = 0;     // earliest due time of an own object
  bool objPending = false;    // at least one own object exists
  int moveNo = 0, hisMove = 0;
};
extern ObjectState objects;

void ResetObjectState();
void RegisterObjectVars();

constexpr float kNewObjectInterval = 5;   // a new or moved object
constexpr float kKillInterval = 8;        // a killed or uplinked object
constexpr double kNoObjectWait = 600;     // nextObjTime when nothing is due

// The object step for one position record: flag is the record's column 18
// ("+" live, "_" killed; the NETCON cycle passes "+" for a received object).
// Counts the object into objPending/nextObjTime and sends it when due (or
// when the command text is "X", without changing its interval).
void ObjSend(int index, char flag);
// The information text of an object: name, "*" (live) or "_" (killed) and
// columns 19 on, trailing blanks removed.
std::string ObjectText(const Record& record, char flag);
// The next interval after a transmission: interval x 1.5 + 2, cut to
// maxPeriod.
float NextObjectInterval(float interval);

// The edit dialog for a position record (objects, moved stations, the own
// station). The record changes only when the operator confirms; returns
// true then.
bool EditPosit(Record& record);

// The parts of the edit dialog, each on a working copy.
// Area object comment: shape digit, latitude extent, colour, longitude
// extent ("4" + "12" + "/5" + "34").
std::string AreaComment(char shapeDigit, int latCode, const std::string& colour, int lonCode);
// Extent code of an offset in degrees: integer part of sqrt(offset x 1500 + 1),
// at most 99.
int ExtentCode(float offsetDegrees);
// The DAY-TIME answer into columns 19 on; false when the answer is no time
// (the record is then left alone).
bool ApplyDayTime(Record& record, const std::string& answer);

// Test seam: when set, every ObjSend call is reported to it first.
using ObjSendObserver = void (*)(int index, char flag);
void SetObjSendObserver(ObjSendObserver observer);

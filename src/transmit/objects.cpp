// Own objects: the edit dialog shared by every position the operator
// places, the object step of the transmit set with its decaying interval,
// and the counters behind the status line's " O" countdown.
#include "transmit/objects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/display.h"
#include "core/channel_settings.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "df/df_unit.h"
#include "link/paths.h"
#include "link/ports.h"
#include "link/transmit_set.h"
#include "maps/view.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/latest_record.h"
#include "stations/posit_record.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "symbols/symbols.h"

ObjectState objects;

namespace {

ObjSendObserver gObserver = nullptr;

constexpr int kCommentCol = 45;
constexpr int kAfterCourseCol = 53;
constexpr int kDfCommentCol = 61;
constexpr int kConfirmTries = 99;

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A typed number as exactly three digits with leading zeros (0..999).
std::string ThreeDigits(const std::string& answer) {
  double v = Val(answer);
  long n = std::isfinite(v) ? IntPart(v) : 0;
  n = std::clamp(n, 0L, 999L);
  std::string digits = std::to_string(n);
  return std::string(3 - digits.size(), '0') + digits;
}

// Course, speed and where the comment starts, as the record holds them:
// course and speed when column 48 separates them, a PHG or power text, a
// DF bearing after column 52.
struct CourseFields {
  std::string course = "000", speed = "000";
  int commentStart = kCommentCol;
};

CourseFields ReadCourseFields(const Record& rec) {
  CourseFields f;
  char sep = rec.At(48);
  if (sep == '/' || sep == '@' || sep == '1') {
    f.commentStart = kAfterCourseCol;
    std::string c = rec.Mid(45, 3), s = rec.Mid(49, 3);
    if (c.find('%') == std::string::npos && Val(c) != 0) f.course = c;
    if (s.find('%') == std::string::npos && Val(s) != 0) f.speed = s;
  }
  std::string head = rec.Mid(45, 3);
  if (head == "PHG" || head == "Pwr" || posit::Symbol(rec) == '\\') f.commentStart = kAfterCourseCol;
  return f;
}

void ShowCopy(const Record& copy) {
  int row = display.bottomRow;
  PrintAt(row, 1, PadTo(" POS: " + copy.Mid(1, 74), 80));
  FrameRow(row, 11);
}

void GameMove(Record& record) {
  ++objects.moveNo;
  record.PutField(kCommentCol, record.Length() - kCommentCol + 1,
                  "Move #" + NumText(static_cast<float>(objects.moveNo)));
  // Only the newest move stays an uplinked object of this station.
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int i = 0; i <= last; ++i)
    if (posit::Type(tables.positTable[i]) == '+') tables.positTable[i].PutChar(posit::kType.col, '*');
  std::string mine = "My Move #" + NumText(static_cast<float>(objects.moveNo));
  std::string his = "His #" + NumText(static_cast<float>(objects.hisMove));
  PrintAt(2, 20, mine);
  PrintAt(2, 35, his);
  double rh = display.rowHeight;
  Box(8.0 * 19 - 2, rh, 8.0 * (34 + his.size()) + 1, 2 * rh - 1, 14);
}

// The area dialog: shape, fill and colour; the extents follow from the
// cursor's offset from the map centre.
void AreaDialog(Record& copy) {
  int latCode = ExtentCode(std::fabs(view.viewLat - view.cursorLat));
  int lonCode = ExtentCode(std::fabs(view.viewLon - view.cursorLon));
  if (latCode >= 99 || lonCode >= 99) {
    ShowPrompt("WARNING:  Size truncated to 400 miles. ", 14);
    if (!cfg.beepsOff) Beep();
  }
  std::string shape = MenuPrompt("Type of AREA:  Box, Circle, Line, or Triangle");
  char digit = '4';  // a box unless another shape is chosen
  if (shape == "C") digit = '0';
  else if (shape == "L") digit = '1';
  else if (shape == "T") digit = '3';
  bool fill = false;
  if (digit != '1') fill = Upper(Left(Trim(AskLine("Fill it with color? (Y/N) (N)")), 1)) == "Y";
  // A line drawn towards the west of the centre is drawn the other way.
  if (digit == '1' && view.cursorLon > view.viewLon) digit = '6';
  else if (fill) digit = static_cast<char>(digit + 5);
  std::string answer = Trim(AskLine("Select color.  (0 to 8 are dim, 9 to 15 are bright)"));
  std::string colour = "/5";
  if (answer.size() == 1 && IsDigits(answer)) colour = "/" + answer;
  else if (answer.size() == 2 && IsDigits(answer) && Val(answer) <= 15) colour = answer;
  copy.Put(kCommentCol, AreaComment(digit, latCode, colour, lonCode));
}

std::string AskConfirm() {
  for (int i = 0; i < kConfirmTries; ++i) {
    std::string answer = Upper(Trim(AskLine("New position report correct and accurate (y/n)")));
    if (answer == "Y" || answer == "N") return answer;
    if (!cfg.beepsOff) Beep();
  }
  return "N";
}

}  // namespace

void SetObjSendObserver(ObjSendObserver observer) { gObserver = observer; }

void ResetObjectState() { objects = ObjectState{}; }

constexpr VarEntry kObjectVars[] = {
    {"nextObjTime", &objects.nextObjTime},
    {"objPending", &objects.objPending},
    {"moveNo", &objects.moveNo},
    {"hisMove", &objects.hisMove},
};

void RegisterObjectVars() {
  RegisterVars(kObjectVars);
  // Own objects ("+" live, "_" killed) with their timers:
  // INDEX|RECORD|DUE|INTERVAL.
  RegisterDump("objects", [](std::vector<std::string>& lines) {
    int last = std::min({tables.positCount, static_cast<int>(tables.nextXmtTime.size()) - 1,
                         static_cast<int>(tables.xmtInterval.size()) - 1});
    for (int i = 1; i <= last; ++i) {
      const Record& rec = tables.positTable[i];
      if (posit::Type(rec) != '+' && posit::Type(rec) != '_') continue;
      char due[32];
      std::snprintf(due, sizeof due, "%.2f", tables.nextXmtTime[i]);
      lines.push_back(std::to_string(i) + "|" + rec.Text() + "|" + due + "|" +
                      NumField(tables.xmtInterval[i]));
    }
  });
}

std::string ObjectText(const Record& record, char flag) {
  return posit::Call(record) + (flag == '_' ? "_" : "*") + RTrim(record.Mid(19));
}

float NextObjectInterval(float interval) {
  float next = interval * 1.5f + 2;
  if (!(next <= cfg.maxPeriod)) next = cfg.maxPeriod;  // also a NaN interval
  return next;
}

void ObjSend(int index, char flag) {
  if (gObserver) gObserver(index, flag);
  if (flag != '+' && flag != '_') return;
  if (!cfg.uplinksOn) return;
  int last = std::min({tables.positCount, static_cast<int>(tables.nextXmtTime.size()) - 1,
                       static_cast<int>(tables.xmtInterval.size()) - 1});
  if (index < 0 || index > last) return;
  double now = Seconds();
  float& due = tables.nextXmtTime[index];
  float& interval = tables.xmtInterval[index];
  objects.objPending = true;
  if (due - now > 0 && due < objects.nextObjTime) objects.nextObjTime = due;
  xmt.wantedVia = cfg.unprotoVia;
  PathSwitch();
  bool forced = keys.commandKey == "X";
  if (!((due < now && cfg.autoXmt) || forced)) return;
  if (keys.screenMode == screens::kMap && !df.plotOn) {
    // The object is drawn anew where it now stands; its mark stays.
    float mark = tables.plotState[index];
    CallDrwUnit(index, 0);
    tables.plotState[index] = mark;
  }
  AnnounceSend();
  Wait(cfg.hfBand ? 0.8 : 0.4);
  Record& rec = tables.positTable[index];
  // With today's forms on, the object goes out behind its ";".
  SendInfo(TodaysForm(';', ObjectText(rec, flag)));
  rec.PutField(11, 6, stamps.timeStamp);
  if (!forced) {
    interval = NextObjectInterval(interval);
    now = Seconds();
    due = static_cast<float>(now + interval);
    // The countdown names the earliest object due, which need not be this one.
    objects.nextObjTime = std::min(objects.nextObjTime, now + interval);
  }
}

int ExtentCode(float offsetDegrees) {
  double v = std::sqrt(std::fabs(static_cast<double>(offsetDegrees)) * 1500 + 1);
  if (!std::isfinite(v) || v > 99) return 99;
  return static_cast<int>(v);
}

std::string AreaComment(char shapeDigit, int latCode, const std::string& colour, int lonCode) {
  return std::string(1, shapeDigit) + TwoDigits(std::clamp(latCode, 0, 99)) + colour +
         TwoDigits(std::clamp(lonCode, 0, 99));
}

bool ApplyDayTime(Record& record, const std::string& answer) {
  if (answer.empty()) {
    record.Put(19, Mid(stamps.stampField, 2));
    return true;
  }
  std::string a = answer;
  bool zulu = a.back() == 'z' || a.back() == 'Z';
  if (zulu) a.pop_back();
  // Only digits make a time; anything else would reach the channel as a
  // malformed time field.
  if (!IsDigits(a)) return false;
  std::string six = Right("000000" + a, 6);
  record.Put(19, zulu ? six + "z" : six);
  return true;
}

bool EditPosit(Record& record) {
  if (cfg.gameMode) {
    GameMove(record);
    return true;
  }
  Record copy = record;
  copy.PutField(11, 7, stamps.timeStamp + " ");
  ShowCopy(copy);
  std::string symbol = SymbolMenu();
  if (!symbol.empty()) copy.PutChar(posit::kSymbol.col, symbol[0]);
  CourseFields fields = ReadCourseFields(copy);
  int commentStart = fields.commentStart;
  char sym = posit::Symbol(copy);
  bool df = false;
  if (sym == 'l') {
    AreaDialog(copy);
    commentStart = kAfterCourseCol;
  } else if (sym == '\\') {
    EnterDfBearing(copy);
    commentStart = kAfterCourseCol;
    df = true;
  } else {
    std::string course = Trim(AskLine("Enter new COURSE (" + fields.course + ")"));
    if (!course.empty()) {
      copy.Put(45, ThreeDigits(course) + "/");
      commentStart = kAfterCourseCol;
    }
    std::string speed = Trim(AskLine("Enter new SPEED  (" + fields.speed + ")"));
    if (!speed.empty()) {
      copy.Put(48, "/" + ThreeDigits(speed) + "/");
      commentStart = kAfterCourseCol;
    }
  }
  ShowCopy(copy);
  std::string question = "Enter new / modified comments ";
  if (df) {
    question += "for  this  Direction Finder? ";
    commentStart = kDfCommentCol;
  } else if (commentStart != kCommentCol) {
    question += "(or hit CR if same)? ";
  } else {
    question += "(or hit CR)? ";
  }
  std::string comment = AskLine(question);
  if (Left(comment, 3) == "PHG") {
    copy.Put(kCommentCol, comment + Spaces(37));
  } else {
    std::string text = comment.empty() ? RTrim(copy.Mid(commentStart)) : comment;
    copy.Put(commentStart, text + Spaces(37));
  }
  // A time that is no time is asked again; after many tries the time
  // stays as it was.
  for (int i = 0; i < kConfirmTries; ++i) {
    std::string when = Trim(AskLine(
        "Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? "));
    if (Upper(when) == "S" || ApplyDayTime(copy, when)) break;
    if (!cfg.beepsOff) Beep();
  }
  if (AskConfirm() != "Y") return false;
  record = copy;
  return true;
}

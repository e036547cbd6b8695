// What the operator types: a bearing, a signal report, the station's
// power-height-gain text, and fade points at the map cursor.
#include <algorithm>
#include <cmath>

#include "core/keys.h"
#include "core/menus.h"
#include "core/settings.h"
#include "df/df_unit.h"
#include "maps/view.h"
#include "platform/keyboard.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "sources/nmea.h"
#include "stations/posit_record.h"
#include "stations/tables.h"
#include "stations/timestamp.h"
#include "transmit/own_report.h"

namespace {

constexpr int kFreqCol = 70;  // " on " + frequency of a typed bearing

void Warn() {
  if (!cfg.beepsOff) Beep();
}

// A typed number; anything that is no number counts as 0.
double Answer(const std::string& text) {
  double v = Val(text);
  return std::isfinite(v) ? v : 0;
}

int Digit(double v) { return static_cast<int>(std::clamp(std::floor(v), 0.0, 9.0)); }

// The record is the own station's (INPUTS works on a copy of record 0).
bool IsOwn(const Record& record) {
  return !tables.positTable.empty() && posit::Key(record) == posit::Key(tables.positTable[0]);
}

// The prompt line is cleared once a dialog is done.
void ClearPromptLine() { ShowPrompt("", 0); }

// A question answered by one key, asked in the input area.
std::string AskKey(std::string_view question) {
  ClearInputArea();
  Print(question);
  return WaitKey(20);
}

}  // namespace

std::string TrueBearing(const std::string& answer, bool& noHeading) {
  return HeadingText(HeadingFromAnswer(answer, noHeading));
}

std::string PhgCode(int mode, const std::string& first, const std::string& height,
                    const std::string& gain, const std::string& direction) {
  int p = 3, h = 1, g = 3, d = 0;
  if (mode == 1) {
    if (!first.empty()) {
      double watts = Answer(first);
      p = watts > 0 ? Digit(std::sqrt(watts)) : 0;
    }
  } else {
    // The strength of the signal heard, 0 for not heard; what was left
    // empty was not heard either.
    p = Digit(Answer(first));
  }
  if (!height.empty()) {
    double feet = Answer(height);
    h = feet > 0 ? Digit(std::log2(feet / 10) + 0.5) : 0;
  }
  if (!gain.empty()) g = Digit(Answer(gain));
  if (!direction.empty()) {
    // The direction as a compass bearing, so that the digit stays 0 to 8.
    double dir = Answer(direction);
    if (dir > 360) {
      dir = std::fmod(dir, 360);
      if (dir == 0) dir = 360;
    }
    if (dir < 0) dir = std::fmod(dir, 360) + 360;
    d = Digit(dir / 45 + 0.5);
  }
  return std::to_string(p) + std::to_string(h) + std::to_string(g) + std::to_string(d);
}

void PutPhgText(Record& record, const std::string& kind, const std::string& code) {
  // An area object keeps its shape in these columns.
  if (posit::Symbol(record) == 'l') return;
  std::string head = record.Mid(posit::kCourse);
  if (head != "PHG" && head != "DFS" && record.At(posit::kCourseSlash) != '/')
    record.Put(53, record.Mid(45));  // the free-text comment moves behind the text
  record.Put(45, kind + code + "/");
}

void EnterPhg(int mode, Record& record) {
  std::string first = AskLine(mode == 1 ? "Enter your transmitter power in watts (10)"
                                        : "Enter relative signal strength 0-9 (0 means not heard)");
  std::string height = AskLine("Enter your antenna Height-Above-Average-Terrain in feet (20)");
  std::string gain = AskLine("Enter your antenna GAIN in dB (3)");
  std::string direction = AskLine("Enter the direction of your best horizon (0=omni, 360=north, etc)");
  PutPhgText(record, mode == 1 ? "PHG" : "DFS",
             PhgCode(mode, Trim(first), Trim(height), Trim(gain), Trim(direction)));
  ClearPromptLine();
}

void EnterDfBearing(Record& record) {
  std::string answer = Trim(AskLine("DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)"));
  if (answer.empty()) return;
  if (answer == "0") {
    EnterPhg(0, record);
    if (posit::Symbol(record) != 'l') record.Put(52, "/       /");
    return;
  }
  bool noHeading = false;
  std::string bearing = TrueBearing(answer, noHeading);
  if (noHeading) {
    ClearInputArea();
    Warn();
    Print("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!");
  }
  if (bearing != "000") {
    std::string key = AskKey("Enter Quality (1 to 8) [8]? _");
    char q = key.empty() || key == "\r" ? '8' : key.size() == 1 ? key[0] : '\0';
    std::string quality = q >= '1' && q <= '8' ? std::string("90") + q : "000";
    record.PutChar(posit::kSymbol, '\\');
    record.Put(52, "/" + bearing + "/" + quality + "/BRG/QAL/");
    key = AskKey("(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)? _");
    // The lapse of a temporary bearing rewrites the own record, so only a
    // bearing of the own station runs the timer, and only the own station's
    // report is hurried out (an object goes out by its own dialog).
    if (IsOwn(record)) {
      bool permanent = Upper(key) == "P";
      df.beamActive = !permanent;
      df.beamTime = permanent ? 0 : Seconds();
      report.positInterval = 5;
      report.nextPositTime = Seconds();
    }
    std::string frequency = AskLine("What frequency");
    if (!frequency.empty()) record.Put(kFreqCol, " on " + frequency);
    ClearPromptLine();
  }
  if (cfg.wxOn) {
    // The own record now carries the bearing; the weather station would
    // overwrite it at its next reading.
    cfg.wxOn = false;
    Warn();
    ClearInputArea();
    Print("Your WX reporting is NOW OFF.  You must ReSTART TRAQ to resume WX reporting...");
    Warn();
  }
}

void LapseBeamHeading() {
  if (!df.beamActive) return;
  double elapsed = Seconds() - df.beamTime;
  if (elapsed < 0) elapsed += 86400;
  if (elapsed <= 10800) return;
  if (!tables.positTable.empty())
    tables.positTable[0].PutField(posit::kRest, "Beam heading canceled after 3 hours");
  df.beamActive = false;
  df.beamTime = 0;
}

std::string OwnCallSuffix(const std::string& call) {
  std::string c = PadTo(call, 10);
  int dash = InStr(c, "-", 4);
  int end = dash >= 5 && dash <= 7 ? dash : InStr(c, " ", 4);
  if (end == 0) end = static_cast<int>(c.size()) + 1;
  return PadTo(Mid(c, end - 3, 3), 3);
}

void NewFadePoint(Record& record) {
  // A fade point without a place to stand would be sent as an object with
  // no position.
  if (Trim(view.cursorPosText).empty()) return;
  std::string answer = AskLine("New pass configuration (Y/N)?  (N)");
  if (Upper(Left(answer, 1)) == "Y") {
    ++df.passNo;
    df.fadeNo = 0;
  }
  // After pass "Z" the letters begin again at "A".
  if (df.passNo < 0 || df.passNo > 25) df.passNo = 0;
  df.fadeNo = (std::clamp(df.fadeNo, 0, 9) + 1) % 10;
  std::string name = "(" + OwnCallSuffix(tables.ownCall) + ")" +
                     static_cast<char>('A' + df.passNo) + std::to_string(df.fadeNo);
  record.Clear();
  record.PutField(posit::kKey, name);
  record.Put(11, stamps.timeStamp + " ");
  record.PutChar(posit::kType, '+');
  record.Put(19, Mid(stamps.stampField, 2, 7));
  record.PutField(posit::kPosition, view.cursorPosText);
  record.PutChar(posit::kSymbol, 'o');
  record.Put(45, "Fade point");
}

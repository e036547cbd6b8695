/*
 * Turns a block of ARNAV records into one position report of fixed columns. ArnavInput recognises
 * the block by its STX byte, feeds the record in the line and then those still waiting at the TNC
 * through ArnavRecord, and drops the remaining input. ArnavRecord collects values in an
 * ArnavBlock, from which ArnavReport lays out the text. The longitude alone is kept in the global
 * arnav, so it outlives the block.
 */
#include "sources/arnav.h"

#include <cmath>

#include "core/keys.h"
#include "core/recover.h"
#include "decode/reports.h"
#include "link/ports.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "stations/timestamp.h"

ArnavState arnav;

namespace {

constexpr char kStx = 2;

// Columns count from 1, and the range is checked before the string is indexed.
bool DigitsAt(std::string_view r, int col, int len) {
  if (col < 1 || static_cast<size_t>(col - 1 + len) > r.size()) return false;
  for (int i = 0; i < len; ++i) {
    char c = r[static_cast<size_t>(col - 1 + i)];
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string At(std::string_view r, int col, int len = 1) { return Mid(r, col, len); }

// Latitude or longitude text from its hemisphere, degree, minute and
// hundredths columns; empty when a column holds no digits.
std::string Angle(std::string_view r, int hemiCol, const char* hemis, int degCol, int degLen, int minCol,
                  int hundCol) {
  // For example "AN 48 0738" with columns 2, 4, 7 and 9 gives "4807.38N".
  std::string hemi = At(r, hemiCol);
  if (hemi.size() != 1 || (hemi[0] != hemis[0] && hemi[0] != hemis[1])) return {};
  if (!DigitsAt(r, degCol, degLen) || !DigitsAt(r, minCol, 2) || !DigitsAt(r, hundCol, 2)) return {};
  if (Val(At(r, minCol, 2)) >= 60 || Val(At(r, degCol, degLen)) > (degLen == 2 ? 90 : 180)) return {};
  return At(r, degCol, degLen) + At(r, minCol, 2) + "." + At(r, hundCol, 2) + hemi;
}

std::string CourseField(std::string_view r) {
  std::string s = At(r, 2, 3);
  // A dash in the three columns counts as zero; other non-digits give an empty string.
  if (s.find('-') != std::string::npos) return "000";
  return DigitsAt(r, 2, 3) ? s : std::string();
}

}  // namespace

void ResetArnav() { arnav = ArnavState{}; }

void ArnavRecord(std::string_view record, ArnavBlock& b) {
  // The type letter must stand in column 1, since the column numbers below count from it.
  if (!record.empty() && record[0] == '\n') record.remove_prefix(1);
  if (record.empty()) return;
  char type = record[0];
  b.ids += type;
  recover.diagText = "Parsing these ARNAV ID's: " + b.ids;
  switch (type) {
    case 'A': {
      std::string lat = Angle(record, 2, "NS", 4, 2, 7, 9);
      if (!lat.empty()) b.latitude = lat;
      break;
    }
    case 'B': {
      std::string lon = Angle(record, 2, "EW", 4, 3, 8, 10);
      // Stored outside the block, so a later block without a usable B record still reports this
      // longitude.
      if (!lon.empty()) arnav.longitude = lon;
      break;
    }
    case 'C': b.course = CourseField(record); break;
    case 'D': b.speed = CourseField(record); break;
    case '@':
      // Five digits after a fixed zero fill the six places: "01234" becomes "/A=001234".
      if (At(record, 2) == "b" && DigitsAt(record, 4, 5)) b.altitude = "/A=0" + At(record, 4, 5);
      break;
    case 'W':
      if (record.size() > 25) {
        std::string name = At(record, 2, 5);
        std::string lat = Angle(record, 8, "NS", 10, 2, 13, 15);
        std::string lon = Angle(record, 18, "EW", 20, 3, 24, 26);
        bool printable = true;
        // The name becomes the sender of a monitor line, where a blank or control character would
        // not do.
        for (char c : name) printable = printable && c > ' ' && c < 127;
        if (!lat.empty() && !lon.empty() && printable)
          b.waypointLine = name + ">TRAQ:!" + lat + "/" + lon + "oWayPoint";
      }
      break;
    default: break;
  }
}

std::string ArnavReport(const ArnavBlock& b, char symbol) {
  std::string text = stamps.stampField + b.latitude + "/00000.00W/000/000/ARNAV";
  // The template is laid over by column, and put clips at column 40. An empty longitude replaces
  // just the slash, so the template's zeros stay.
  text.resize(40, ' ');
  auto put = [&text](int col, const std::string& s) {
    for (size_t i = 0; i < s.size() && static_cast<size_t>(col - 1) + i < text.size(); ++i)
      text[static_cast<size_t>(col - 1) + i] = s[i];
  };
  put(17, "/" + arnav.longitude);
  put(27, std::string(1, symbol) + b.course + "/" + b.speed + b.altitude);
  return text;
}

void ArnavInput(std::string& line, int& colonPos, std::string& waypointLine) {
  if (colonPos < 0 || static_cast<size_t>(colonPos) >= line.size() || line[static_cast<size_t>(colonPos)] != kStx)
    return;
  ShowNotice(" PARSING ARNAV DATA", 11);
  std::string sym = DefaultSymbol(tables.currentStation);
  char symbol = sym.empty() ? '/' : sym[0];
  // A missing symbol was set to "/" above, so it ends up as the apostrophe too.
  if (symbol == '/') symbol = '\'';
  Wait(0.2);
  ArnavBlock block;
  std::string info = line.substr(static_cast<size_t>(colonPos) + 1);
  if (info.size() > 1 && info[0] == 'A') ArnavRecord(info, block);
  // Bytes already moved into tncBuffer count as well as those still at the port.
  auto waiting = [] { return BytesWaiting(kPortTnc) + static_cast<int>(tncLink.tncBuffer.size()); };
  // Each line holds at least one byte: the loop ends when the block does.
  for (int guard = 0; waiting() >= 4 && guard < 1000; ++guard) ArnavRecord(ReadTncLine(), block);
  Wait(0.3);
  // Both places are emptied, so no remnant of the block is read as a later line.
  tncLink.tncBuffer.clear();
  while (BytesWaiting(kPortTnc) > 0) ReadBytes(kPortTnc, std::min(200, BytesWaiting(kPortTnc)));
  waypointLine = block.waypointLine;
  line = line.substr(0, static_cast<size_t>(colonPos)) + ArnavReport(block, symbol) + "/ARNAV data";
}

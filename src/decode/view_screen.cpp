// The monitor on the bottom row and the VIEW screen of the raw lines.
#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "decode/columns.h"
#include "decode/current_forms.h"
#include "decode/packet.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "stations/tables.h"
#include "link/feed_port.h"

namespace {

bool ViewShown() { return keys.screenMode == screens::kView; }

void PrintRow(int row, int col, std::string_view text) {
  Locate(row, col);
  Print(text);
}

// The monitor row is rewritten for every line heard: its pixels are drawn
// once the main-loop pass is done (or something else draws first), with the
// last line, which is the same screen.
void MonitorRow(int row, int col, std::string_view text) {
  Locate(row, col);
  PrintDeferred(text);
}

}  // namespace

void ShowLine(int column, std::string_view text) {
  if (ViewShown() || tables.hookedIndex >= 0 || decode.monitorSuspended) return;
  // An emergency holds the bottom row until the operator has seen it.
  if (currentForms.emergencyShown) return;
  int row = display.bottomRow;
  if (column < 1 || column > 79) return;
  std::string_view shown = text;
  if (cfg.junkFilter) {
    for (char c : text)
      if (Code(c) < ' ') {
        shown = "Embedded Ctrl-Chars.  Packet not displayed";
        break;
      }
  }
  shown = shown.substr(0, static_cast<size_t>(80 - column));
  if (column > 2) {
    // The blanked row and the text in one pass: the same cells, drawn once.
    std::string full = Spaces(column - 1);
    full += shown;
    full.resize(80, ' ');
    MonitorRow(row, 1, full);
  } else {
    MonitorRow(row, column, shown);
  }
}

void ViewScreen(bool entering) {
  int bottom = display.bottomRow;
  if (entering) {
    keys.screenMode = screens::kView;
    ClearScreen();
    PrintRow(1, 1, " *** LAST 12 packets in VIEW BUFFER:");
    FrameRow(1, 12);
    int slot = tables.viewSlot;
    if (slot < 0 || slot >= kViewLines) slot = 0;
    for (int n = 0; n < kViewLines; ++n) {
      int i = (slot + n) % kViewLines;
      std::string text = static_cast<size_t>(i) < tables.viewBuffer.size() ? tables.viewBuffer[i] : "";
      // With the feed beside the TNC each line says where it came from.
      std::string label = text.empty() ? "" : ViewSourceLabel(feedPort.viewFromFeed[i]);
      if (!label.empty()) label += " ";
      PrintRow(2 + n, 1, Left(" " + label + text, 80));
    }
  }
  PrintRow(bottom, 1, " VIEW MODE!  Colors show results of TRAQ parsing.  CANCEL WITH ANY OTHER SCREEN.");
  FrameRow(bottom, 12);
}

// The newest line of the VIEW screen, one row above the bottom notice.
void PrintViewLine(std::string_view line) {
  std::string label = ViewSourceLabel(HeardOnFeedBeside());
  if (!label.empty()) label += " ";
  PrintRow(display.bottomRow - 1, 1, PadTo(Left(" " + label + std::string(Left(line, 78)), 79), 80));
}

void ViewMark(int colour, std::string_view tag) {
  if (!ViewShown()) return;
  int row = display.bottomRow - 1;
  if (!tag.empty()) {
    std::string label = ViewSourceLabel(HeardOnFeedBeside());
    if (!label.empty()) label += " ";
    PrintRow(row, 1, PadTo(Left(std::string(tag) + label + Left(decode.shownLine, 74), 80), 80));
  }
  FrameRow(row, colour);
}

// The key state and the prompts: the screen areas TRAQ asks and tells the
// operator in, and the one-key menu answer.
#include "core/keys.h"

#include <algorithm>

#include "core/display.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"

KeyState keys;

namespace {

constexpr char kEnter = 13;

}  // namespace

void ResetKeyState() { keys = KeyState{}; }

// The box runs one pixel outside the row's cells, so that text printed into
// the row afterwards (a typed answer, its echo, a Backspace) leaves the frame
// whole; only at the screen's edges does it fall on the row's own pixels.
void FrameRow(int row, int colour) {
  double rh = display.rowHeight;
  double top = std::max(0.0, rh * (row - 1) - 1);
  double bottom = std::min(static_cast<double>(screen.height - 1), rh * row);
  Box(0, top, kScreenWidth - 1, bottom, colour);
}

void ShowNotice(std::string_view text, int colour) {
  PrintAt(1, 60, PadTo(Left(text, 20), 20));
  Line(404, display.rowHeight - 1, kScreenWidth - 1, display.rowHeight - 1, colour);
}

void ShowPrompt(std::string_view text, int colour) {
  int row = display.bottomRow - 1;
  PrintAt(row, 1, Spaces(80));
  PrintAt(row, 1, Left(text, 80));
  FrameRow(row, colour);
}

void ClearInputArea() {
  int row = display.bottomRow - 2;
  PrintAt(row, 1, Spaces(79));
  FrameRow(row, 14);
  Locate(row, 2);
}

std::string AskLine(std::string_view question) {
  ClearInputArea();
  return InputLine(question);
}

void ResumedNotice() {
  PrintAt(display.bottomRow, 1, Spaces(80));
  FrameRow(display.bottomRow, 0);
  ClearInputArea();
  Print("TRAQ HAS RESUMED PROCESSING... Enter next TRAQ command...");
}

std::string MenuPrompt(std::string_view text) {
  int row = display.bottomRow;
  PrintAt(row, 1, PadTo(" " + std::string(text) + " ? _", 80));
  FrameRow(row, 14);
  std::string key = WaitKey(20);
  PrintAt(row, 1, Spaces(80));
  FrameRow(row, 0);
  std::string answer = key == std::string(1, kEnter) ? std::string() : Upper(key);
  keys.commandKey = answer;
  return answer;
}

#include "platform/keyboard.h"
#include "platform/key_wait.h"
#include "platform/key_wait.h"

#include <cmath>
#include <deque>

#include "platform/backend.h"
#include "platform/screen.h"

namespace {

struct KeyboardState {
  std::deque<std::string> buffer;  // keys typed and not yet read, oldest first
  std::string lastLine;            // the last line typed (for the fault dump)
  std::deque<MouseEvent> mouse;    // window mouse events not yet taken
  int waiting = 0;                 // WaitKey is waiting for the operator
};
KeyboardState keyboard;

constexpr char kBackspace = 8;
constexpr char kEnter = 13;
// LINE INPUT takes at most this many characters.
constexpr size_t kLineMax = 255;

// Moves the text cursor one cell back, to the end of the row above from
// the first column.
void CursorBack() {
  int row = screen.cursorRow, col = screen.cursorCol;
  if (col > 1) {
    --col;
  } else if (row > 1) {
    --row;
    col = kTextCols;
  }
  Locate(row, col);
}

}  // namespace

std::string ExtKey(unsigned char scan) { return std::string(1, '\0') + static_cast<char>(scan); }

unsigned char AltScan(char letter) {
  // PC scan codes of the letter keys, A to Z.
  static const unsigned char kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return kScan[letter - 'A'];
}

std::string ReadKey() {
  if (keyboard.buffer.empty()) return {};
  std::string key = std::move(keyboard.buffer.front());
  keyboard.buffer.pop_front();
  return key;
}

namespace {
void (*keyWaitHook)() = nullptr;
}  // namespace

void SetKeyWaitHook(void (*hook)()) { keyWaitHook = hook; }

// The backend blocks (or advances its virtual clock) inside WaitForKey, so
// this loop never spins.
std::string WaitKey(double timeoutSeconds) {
  Backend& backend = CurrentBackend();
  double start = backend.Now();
  struct Waiting {
    Waiting() { ++keyboard.waiting; }
    ~Waiting() { --keyboard.waiting; }
  } waiting;
  for (;;) {
    std::string key = ReadKey();
    if (!key.empty()) return key;
    double wait = 1.0;
    if (timeoutSeconds >= 0) {
      double remaining = timeoutSeconds - (backend.Now() - start);
      if (!(remaining > 0)) return {};
      wait = remaining;
    }
    if (keyWaitHook) {
      keyWaitHook();
      if (wait > 0.1) wait = 0.1;  // read the ports again soon
    }
    backend.WaitForKey(wait);
  }
}

std::string InputLineLimited(std::string_view prompt, int maxLen) {
  size_t limit = maxLen > 0 ? static_cast<size_t>(maxLen) : 0;
  Print(prompt);
  std::string line;
  for (;;) {
    std::string key = WaitKey();
    if (key.size() != 1) continue;  // extended keys
    char c = key[0];
    if (c == kEnter) break;
    if (c == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        CursorBack();
        int row = screen.cursorRow, col = screen.cursorCol;
        Print(" ");
        Locate(row, col);
      }
      continue;
    }
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) continue;  // other control keys do nothing here
    if (line.size() >= limit) continue;
    line += c;
    Print(key);
  }
  keyboard.lastLine = line;
  return line;
}

std::string InputLine(std::string_view prompt) {
  return InputLineLimited(prompt, static_cast<int>(kLineMax));
}

const std::string& LastInputLine() { return keyboard.lastLine; }

void PushKey(std::string_view key) {
  if (!key.empty()) keyboard.buffer.emplace_back(key);
}

bool KeyWaiting() { return !keyboard.buffer.empty(); }

void PushMouse(const MouseEvent& event) {
  // While a prompt waits, the buttons answer it as the serial mouse's do
  // off the map (left Enter, right Home); motion there moves nothing.
  if (keyboard.waiting > 0) {
    if (event.button == 1) PushKey("\r");
    else if (event.button == 2) PushKey(ExtKey(kKeyHome));
    return;
  }
  // Motion only matters where it ends: a run of motions is one event.
  if (event.button == 0 && !keyboard.mouse.empty() && keyboard.mouse.back().button == 0)
    keyboard.mouse.back() = event;
  else if (keyboard.mouse.size() < 64)
    keyboard.mouse.push_back(event);
}

bool MouseWaiting() { return !keyboard.mouse.empty(); }

bool TakeMouse(MouseEvent& event) {
  if (keyboard.mouse.empty()) return false;
  event = keyboard.mouse.front();
  keyboard.mouse.pop_front();
  return true;
}

void ResetKeyboard() {
  keyboard.mouse.clear();
  keyboard.buffer.clear();
  keyboard.lastLine.clear();
  keyWaitHook = nullptr;  // the port set-up installs its own again
}

// BASIC's BEEP: 800 Hz for about a quarter of a second.
void Beep() { Tone(800, 4.5); }

void Tone(double frequencyHz, double ticks) {
  if (!std::isfinite(frequencyHz) || !std::isfinite(ticks)) return;
  CurrentBackend().PlayTone(frequencyHz, ticks);
}

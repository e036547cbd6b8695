// Screen state, modes, pages, palette and the text cells.
//
// Text is drawn into the same pixels as the graphics (as on the PC in its
// graphics modes); the text shadow keeps the character of each cell so that
// screens can be read back without recognising glyphs.
#include "platform/screen.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/cp437.h"
#include "platform/fault.h"

namespace {
constexpr uint8_t kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}  // namespace

// Usable before ResetScreen: both pages exist from the start.
ScreenState screen = [] {
  ScreenState s;
  for (int page = 0; page < 2; ++page) {
    s.pages[page].assign(static_cast<size_t>(kScreenWidth) * s.height, 0);
    s.text[page].assign(static_cast<size_t>(kTextCols) * kMaxTextRows, ' ');
  }
  return s;
}();

namespace {

void MarkShown(int page) {
  if (page == screen.showPage) screen.dirty = true;
}

void BlankPage(int page) {
  SettleScreen();
  auto& pixels = screen.pages[page];
  pixels.assign(static_cast<size_t>(kScreenWidth) * screen.height, 0);
  screen.text[page].assign(static_cast<size_t>(kTextCols) * kMaxTextRows, ' ');
  MarkShown(page);
}

// What SetMode and SetRows leave behind: both pages blank, cursor home,
// pages 0 and the default palette.
void FreshDisplay() {
  std::memcpy(screen.palette, kDefaultPalette, sizeof kDefaultPalette);
  screen.drawPage = 0;
  screen.showPage = 0;
  BlankPage(0);
  BlankPage(1);
  screen.cursorRow = 1;
  screen.cursorCol = 1;
  screen.dirty = true;
}

// A glyph row is eight pixels: fg or bg bytes picked with a byte mask per
// bit pattern, eight pixels at a time (the monitor line prints a lot).
const std::array<uint64_t, 256>& GlyphMasks() {
  static const std::array<uint64_t, 256> masks = [] {
    std::array<uint64_t, 256> m{};
    for (unsigned bits = 0; bits < 256; ++bits) {
      uint8_t bytes[8];
      for (int k = 0; k < 8; ++k) bytes[k] = (bits & (0x80u >> k)) ? 0xFF : 0x00;
      std::memcpy(&m[bits], bytes, 8);
    }
    return m;
  }();
  return masks;
}

// Draws codes into consecutive cells of one row of a page from col in the
// given attributes (the caller keeps the run inside the row). False when the
// row lies outside the page, which then stays as it was.
bool DrawCellsOn(int page, int row, int col, const uint8_t* codes, int count, uint8_t fg, uint8_t bg) {
  const int h = screen.cellHeight;
  const uint8_t* font = h == 14 ? kFont14 : kFont8;
  const uint64_t fg8 = fg * 0x0101010101010101ull;
  const uint64_t bg8 = bg * 0x0101010101010101ull;
  const auto& masks = GlyphMasks();
  auto& pixels = screen.pages[page];
  size_t at = static_cast<size_t>((row - 1) * h) * kScreenWidth + (col - 1) * 8;
  if (at + static_cast<size_t>(h - 1) * kScreenWidth + 8 * static_cast<size_t>(count) > pixels.size())
    return false;
  uint8_t* text = &screen.text[page][(row - 1) * kTextCols + (col - 1)];
  for (int i = 0; i < count; ++i, at += 8) {
    const uint8_t* glyph = font + codes[i] * h;
    uint8_t* p = pixels.data() + at;
    for (int r = 0; r < h; ++r, p += kScreenWidth) {
      const uint64_t mask = masks[glyph[r]];
      const uint64_t bits = (fg8 & mask) | (bg8 & ~mask);
      std::memcpy(p, &bits, 8);
    }
    text[i] = codes[i];
  }
  return true;
}

// Cells printed with PrintDeferred whose pixels are not drawn yet: one run
// of one row of one page, each cell with the attributes it was printed in.
// The text shadow already holds them; the pixels follow before anything
// draws, reads or shows the page (SettleScreen).
struct DeferredCells {
  bool active = false;
  int page = 0, row = 0, first = 0, last = 0;  // columns first..last
  uint8_t code[kTextCols] = {};
  uint8_t fg[kTextCols] = {};
  uint8_t bg[kTextCols] = {};
};
DeferredCells deferred;

void DrawCells(int row, int col, const uint8_t* codes, int count) {
  SettleScreen();
  DrawCellsOn(screen.drawPage, row, col, codes, count, ScreenAttr(screen.fg), ScreenAttr(screen.bg));
}

void DrawCell(int row, int col, uint8_t code) { DrawCells(row, col, &code, 1); }

// The text rows move up one row; the freed bottom row is blank.
void ScrollUp() {
  SettleScreen();
  auto& pixels = screen.pages[screen.drawPage];
  const size_t rowBytes = static_cast<size_t>(screen.cellHeight) * kScreenWidth;
  const size_t textBytes = rowBytes * screen.textRows;
  if (textBytes > pixels.size()) return;
  std::memmove(pixels.data(), pixels.data() + rowBytes, textBytes - rowBytes);
  std::memset(pixels.data() + textBytes - rowBytes, 0, rowBytes);
  auto& text = screen.text[screen.drawPage];
  const size_t cells = static_cast<size_t>(kTextCols) * screen.textRows;
  std::memmove(text.data(), text.data() + kTextCols, cells - kTextCols);
  std::memset(text.data() + cells - kTextCols, ' ', kTextCols);
}

void NextRow() {
  screen.cursorCol = 1;
  if (screen.cursorRow < screen.textRows) {
    ++screen.cursorRow;
  } else {
    ScrollUp();
  }
}

void PutChar(uint8_t code) {
  if (screen.cursorCol > kTextCols) NextRow();
  DrawCell(screen.cursorRow, screen.cursorCol, code);
  ++screen.cursorCol;
}

}  // namespace

uint8_t ScreenAttr(int colour) {
  int c = (colour < 0 ? screen.fg : colour) & 15;
  if (screen.mode == ScreenMode::Mono && c != 0) c = 15;
  return static_cast<uint8_t>(c);
}

double DefaultAspect() {
  return (screen.height == kMainHeight ? 350.0 : 200.0) / 640.0 * 4.0 / 3.0;
}

void ResetScreen() {
  screen.mode = ScreenMode::Main;
  screen.height = kMainHeight;
  screen.textRows = 25;
  screen.cellHeight = 14;
  screen.fg = 15;
  screen.bg = 0;
  screen.lastX = 0;
  screen.lastY = 0;
  screen.lastColour = 15;
  screen.drawAngle = 0;
  FreshDisplay();
}

void SetMode(ScreenMode mode) {
  SettleScreen();
  if ((mode == ScreenMode::Main && screen.refuseMain) ||
      (mode == ScreenMode::Reduced && screen.refuseReduced)) {
    ReportFault(kFaultUnavailable);
    return;
  }
  screen.mode = mode;
  screen.height = (mode == ScreenMode::Reduced || mode == ScreenMode::Mono) ? kReducedHeight
                                                                            : kMainHeight;
  screen.textRows = 25;
  screen.cellHeight = screen.height == kMainHeight ? 14 : 8;
  FreshDisplay();
}

void SetPages(int drawPage, int showPage) {
  const int last = screen.mode == ScreenMode::Main ? 1 : 0;
  if (drawPage < 0 || drawPage > last || showPage < 0 || showPage > last) {
    ReportFault(kFaultUnavailable);
    return;
  }
  if (showPage != screen.showPage) screen.dirty = true;
  screen.drawPage = drawPage;
  screen.showPage = showPage;
}

void SetRows(int rows) {
  SettleScreen();
  const bool ok = rows == 25 ||
                  (rows == 43 && screen.mode == ScreenMode::Main && !screen.refuse43);
  if (!ok) {
    ReportFault(kFaultUnavailable);
    return;
  }
  screen.textRows = rows;
  screen.cellHeight = (rows == 43 || screen.height != kMainHeight) ? 8 : 14;
  FreshDisplay();
}

void SetPalette(int attribute, int colour) {
  if (colour == -1) return;  // the PC's "leave as it is"
  if (attribute < 0 || attribute > 15 || colour < 0 || colour > 63) {
    ReportFault(kFaultUnavailable);
    return;
  }
  screen.palette[attribute] = static_cast<uint8_t>(colour);
  screen.dirty = true;
}

uint32_t PaletteRgb(int colour) {
  // EGA colour bits rgbRGB: the capital bits give 2/3 intensity, the small
  // ones 1/3.
  auto level = [colour](int high, int low) -> uint32_t {
    return ((colour >> high) & 1) * 0xAA + ((colour >> low) & 1) * 0x55;
  };
  return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

void Locate(int row, int col) {
  screen.cursorRow = std::clamp(row, 1, screen.textRows);
  screen.cursorCol = std::clamp(col, 1, kTextCols);
}

void Colour(int fg, int bg) {
  if (fg >= 0) screen.fg = fg & 15;
  if (bg >= 0) screen.bg = bg & 15;
}

void Print(std::string_view text) {
  if (screen.cursorRow > screen.textRows) screen.cursorRow = screen.textRows;
  const auto* codes = reinterpret_cast<const uint8_t*>(text.data());
  size_t left = text.size();
  while (left > 0) {
    if (screen.cursorCol > kTextCols) NextRow();
    // As much of the text as fits on the row, in one run.
    int run = static_cast<int>(std::min<size_t>(left, kTextCols - screen.cursorCol + 1));
    DrawCells(screen.cursorRow, screen.cursorCol, codes, run);
    screen.cursorCol += run;
    codes += run;
    left -= static_cast<size_t>(run);
  }
  MarkShown(screen.drawPage);
}

void PrintAt(int row, int col, std::string_view text) {
  Locate(row, col);
  Print(text);
}

void PrintDeferred(std::string_view text) {
  if (screen.cursorRow > screen.textRows) screen.cursorRow = screen.textRows;
  const int n = static_cast<int>(std::min<size_t>(text.size(), kTextCols + 1));
  // Only a run that stays on its row waits; anything else prints at once.
  if (n == 0 || screen.cursorCol + n - 1 > kTextCols) {
    Print(text);
    return;
  }
  const int page = screen.drawPage, row = screen.cursorRow, col = screen.cursorCol;
  const int h = screen.cellHeight;
  const size_t at = static_cast<size_t>((row - 1) * h) * kScreenWidth + (col - 1) * 8;
  if (at + static_cast<size_t>(h - 1) * kScreenWidth + 8 * static_cast<size_t>(n) <=
      screen.pages[page].size()) {
    // One run at a time: a run elsewhere, or not touching the waiting one,
    // draws what waits first.
    if (deferred.active && (deferred.page != page || deferred.row != row ||
                            col > deferred.last + 1 || col + n - 1 < deferred.first - 1))
      SettleScreen();
    if (!deferred.active) {
      deferred.active = true;
      deferred.page = page;
      deferred.row = row;
      deferred.first = col;
      deferred.last = col + n - 1;
    }
    deferred.first = std::min(deferred.first, col);
    deferred.last = std::max(deferred.last, col + n - 1);
    const uint8_t fg = ScreenAttr(screen.fg), bg = ScreenAttr(screen.bg);
    uint8_t* shadow = &screen.text[page][(row - 1) * kTextCols + (col - 1)];
    std::memcpy(shadow, text.data(), static_cast<size_t>(n));
    std::memcpy(&deferred.code[col - 1], text.data(), static_cast<size_t>(n));
    std::memset(&deferred.fg[col - 1], fg, static_cast<size_t>(n));
    std::memset(&deferred.bg[col - 1], bg, static_cast<size_t>(n));
  }
  screen.cursorCol += n;
  MarkShown(page);
}

void SettleScreen() {
  if (!deferred.active) return;
  deferred.active = false;
  // Runs of cells in the same attributes are drawn together.
  for (int col = deferred.first; col <= deferred.last;) {
    int end = col;
    while (end < deferred.last && deferred.fg[end] == deferred.fg[col - 1] &&
           deferred.bg[end] == deferred.bg[col - 1])
      ++end;
    DrawCellsOn(deferred.page, deferred.row, col, &deferred.code[col - 1], end - col + 1,
                deferred.fg[col - 1], deferred.bg[col - 1]);
    col = end + 1;
  }
}

void PrintLine(std::string_view text) {
  Print(text);
  NextRow();
}

void Tab(int col) {
  col = std::clamp(col, 1, kTextCols);
  if (screen.cursorCol > col) NextRow();
  while (screen.cursorCol < col) PutChar(' ');
  MarkShown(screen.drawPage);
}

void PrintUsing(std::string_view format, double value) { Print(UsingText(format, value)); }

void ClearPage() {
  BlankPage(screen.drawPage);
  screen.cursorRow = 1;
  screen.cursorCol = 1;
}

std::string ScreenRowText(int row) {
  if (row < 1 || row > screen.textRows) return std::string(kTextCols, ' ');
  const auto& text = screen.text[screen.showPage];
  std::string out(text.begin() + (row - 1) * kTextCols, text.begin() + row * kTextCols);
  for (char& c : out) {
    if (c == '\0') c = ' ';  // code 0 shows as a blank cell
  }
  return out;
}

std::string Cp437ToUtf8(uint8_t c) {
  uint32_t cp = kCp437Unicode[c];
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string ScreenRowUtf8(int row) {
  std::string out;
  for (char c : ScreenRowText(row)) out += Cp437ToUtf8(static_cast<uint8_t>(c));
  return out;
}

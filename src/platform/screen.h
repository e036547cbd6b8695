// Display services: one screen carrying text cells and graphics together.
//
// The picture is a software framebuffer of palette attributes (0..15) per
// pixel, two pages in the main mode; the window backend shows the shown page,
// the headless backend only keeps it. Text cells are drawn into the same
// pixels (80 columns, rows of rowHeight pixels) and a text shadow remembers
// the character standing in each cell.
//
// Every operation writes the framebuffer directly; nothing calls the backend
// per pixel. An operation that touches the shown page sets `dirty`, and the
// backend presents the shown page when it finds it set.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ScreenMode { Main, Reduced, Mono, Text };

constexpr int kScreenWidth = 640;
constexpr int kMainHeight = 350;
constexpr int kReducedHeight = 200;
constexpr int kTextCols = 80;
constexpr int kMaxTextRows = 43;

// An image captured from the screen, put back by exclusive-or.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // attributes, row by row
};

struct ScreenState {
  ScreenMode mode = ScreenMode::Main;
  int height = kMainHeight;
  int textRows = 25;      // 25 or 43
  int cellHeight = 14;    // 14 with 25 rows; 8 with 43 rows and in the 200-line modes
  int drawPage = 0;
  int showPage = 0;
  uint8_t palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  std::vector<uint8_t> pages[2];  // kScreenWidth * height attributes each
  // Text shadow per page: the character standing in each cell (blank = ' ').
  std::vector<uint8_t> text[2];   // kTextCols * kMaxTextRows
  // Text cursor; cursorCol 81 means the row is full and the next character
  // wraps to the next row first (so a full last row does not scroll).
  int cursorRow = 1, cursorCol = 1;
  int fg = 15, bg = 0;
  // Graphics drawing position and the colour of the last explicit colour.
  double lastX = 0, lastY = 0;
  int lastColour = 15;
  // Turn of drawing-macro moves in degrees counter-clockwise (TA); it holds
  // from one DrawMacro to the next, as the symbols rely on ("TA0" resets).
  double drawAngle = 0;
  // Modes refused by the display (--display EGA refuses Main; CGA also Reduced).
  // ResetScreen leaves them alone: they describe the display, not its state.
  bool refuseMain = false, refuseReduced = false, refuse43 = false;
  bool dirty = true;      // the shown page changed since it was presented
};
extern ScreenState screen;

// Resets the screen to the main mode, both pages blank, default palette
// (attribute 6 brown), white on black, cursor home, no macro turn.
void ResetScreen();

// Modes, pages, rows, palette. A refusal is reported as fault 5 and leaves
// everything as it was. SetMode and SetRows clear both pages and reset the
// palette (as the PC does), so attribute 6 must be set again afterwards.
// Page 1 exists only in the main mode; 43 rows only in the main mode.
// SetPalette takes a colour 0..63 of the 64-colour palette (rgbRGB bits).
void SetMode(ScreenMode mode);
void SetPages(int drawPage, int showPage);
void SetRows(int rows);
void SetPalette(int attribute, int colour);

// Text, on the drawing page. Locate clamps to the screen. Print draws every
// byte as its code page 437 glyph (control codes too; only PrintLine ends a
// line) in the foreground colour on the cell's background colour; past
// column 80 it wraps, and a line end on the last row scrolls the text up.
// Tab(col) prints blanks up to the column (next row first when past it).
void Locate(int row, int col);
void Colour(int fg, int bg = -1);
void Print(std::string_view text);
// Locate, then Print.
void PrintAt(int row, int col, std::string_view text);
void PrintLine(std::string_view text);
// Print for a row redrawn again and again (the bottom-row monitor): the
// text shadow, cursor and colours change at once, the pixels of a run that
// stays on its row are drawn only when something next draws, reads or shows
// the screen, or at SettleScreen. A run rewritten before then costs nothing.
void PrintDeferred(std::string_view text);
// Draws the cells PrintDeferred left waiting. Everything that draws or reads
// pixels calls it first, so the picture is always as if printed at once.
void SettleScreen();
void Tab(int col);
void PrintUsing(std::string_view format, double value);

// Graphics; coordinates -31000..31000 are accepted and clipped.
// Colours are attributes 0..15 (a negative colour means the current
// foreground; in the monochrome mode every colour but 0 shows as 15). Real
// coordinates are rounded to the nearest pixel, ties to even.
uint8_t ScreenAttr(int colour);  // the attribute a colour argument stores
constexpr uint16_t kSolid = 0xFFFF;
void Line(double x1, double y1, double x2, double y2, int colour, uint16_t pattern = kSolid);
void Box(double x1, double y1, double x2, double y2, int colour, uint16_t pattern = kSolid);
void FilledBox(double x1, double y1, double x2, double y2, int colour);
// Angles in radians counter-clockwise from east; a negative angle also draws
// the radius to that end. Without angles the whole figure is drawn; aspect
// <= 0 means the default, which looks round on the 4:3 screen. As on the PC,
// the radius is the x radius for an aspect up to 1 (y radius = radius x
// aspect) and the y radius for a larger aspect (x radius = radius / aspect).
constexpr double kNoAngle = 1e30;
void Circle(double x, double y, double radius, int colour, double startAngle = kNoAngle,
            double endAngle = kNoAngle, double aspect = 0);
void SetPixel(double x, double y, int colour = -1);
int Point(int x, int y);  // attribute at a pixel of the drawing page, -1 outside
// Flood fill (4-connected, iterative) up to the border colour; a border < 0
// means the fill colour itself.
void Paint(double x, double y, int colour, int border = -1);
// The rectangle between two corners, cut to the screen.
ScreenImage Capture(double x1, double y1, double x2, double y2);
void PutImage(double x, double y, const ScreenImage& image);
// Blanks the drawing page, text and graphics together.
void ClearPage();
// Drawing macro from the drawing position. A C command also sets the
// colour later macros use (it is the last explicit colour); characters that
// are no command are skipped.
void DrawMacro(std::string_view macro);
// Moves the drawing position without drawing.
void MoveTo(double x, double y);
// The aspect that makes circles look round: 350/640 * 4/3 in the main
// mode, 200/640 * 4/3 in the 200-line modes.
double DefaultAspect();

// Text shadow of the shown page: one row as 80 bytes of code page 437
// (code 0 read as a blank; rows outside the screen are blank).
std::string ScreenRowText(int row);
// A row of the shadow as UTF-8 (for the headless screen dump).
std::string ScreenRowUtf8(int row);
// Code page 437 to UTF-8 for one byte.
std::string Cp437ToUtf8(uint8_t c);
// RGB of a palette entry of the 64-colour display (0..63).
uint32_t PaletteRgb(int colour);
// Writes the shown page as a 640x350 (or 640x200) RGB PNG. False on failure.
bool WritePng(const std::string& path);

// Glyph rows of code page 437 (bit 7 leftmost), made by traq-fontgen from
// the console fonts: 8x14 for 14-pixel rows, 8x8 for 8-pixel rows.
extern const uint8_t kFont14[256 * 14];
extern const uint8_t kFont8[256 * 8];

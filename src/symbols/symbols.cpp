/*
 * Draws one map symbol, chosen by a character, around a screen point, and serves the menu, chart
 * and filter that work with the same characters. DrawSymbol puts anchor and colour in a Pen and
 * takes one of four paths: a lettered disc, a digit box, a weather pictogram or a row of DrawRow,
 * to which sun, rain and lightning parts may be added. Primitives are placed from the anchor, but
 * a macro goes on from the point where earlier drawing ended, so the order of calls within a
 * symbol is part of its shape. The map range and the weather symbol setting also change what is
 * drawn.
 */
#include "symbols/symbols.h"

#include <cmath>
#include <string>

#include "core/display.h"
#include "core/keys.h"
#include "core/screen_modes.h"
#include "core/recover.h"
#include "core/settings.h"
#include "maps/view.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

// One symbol being drawn: the anchor and the symbol's colour, and the
// primitives in offsets from the anchor.
struct Pen {
  double x, y;
  int c;

  void Circ(double dx, double dy, double r) const { Circle(x + dx, y + dy, r, c); }
  void Circ(double dx, double dy, double r, int colour) const { Circle(x + dx, y + dy, r, colour); }
  // Angles are in radians. A start larger than the end runs on through the lower half, so 0 to 3.1
  // is a hump and 3.1 to 0 a hollow.
  void Arc(double dx, double dy, double r, double a, double b) const {
    Circle(x + dx, y + dy, r, c, a, b);
  }
  void Arc(double dx, double dy, double r, double a, double b, int colour) const {
    Circle(x + dx, y + dy, r, colour, a, b);
  }
  void Ellipse(double dx, double dy, double r, double aspect, int colour) const {
    Circle(x + dx, y + dy, r, colour, kNoAngle, kNoAngle, aspect);
  }
  void Fill(double x1, double y1, double x2, double y2) const {
    FilledBox(x + x1, y + y1, x + x2, y + y2, c);
  }
  void Fill(double x1, double y1, double x2, double y2, int colour) const {
    FilledBox(x + x1, y + y1, x + x2, y + y2, colour);
  }
  void Outline(double x1, double y1, double x2, double y2, int colour) const {
    Box(x + x1, y + y1, x + x2, y + y2, colour);
  }
  void Ln(double x1, double y1, double x2, double y2) const { Line(x + x1, y + y1, x + x2, y + y2, c); }
  void Ln(double x1, double y1, double x2, double y2, int colour) const {
    Line(x + x1, y + y1, x + x2, y + y2, colour);
  }
  // Flood fill in the symbol colour up to pixels of that colour.
  void Flood(double dx, double dy) const { Paint(x + dx, y + dy, c); }
  // The colour given is both fill and boundary, so the outline around the start point must already
  // stand in that same colour.
  void Flood(double dx, double dy, int colour) const { Paint(x + dx, y + dy, colour); }
  void Dot(double dx, double dy) const { SetPixel(x + dx, y + dy, c); }
  void Dot(double dx, double dy, int colour) const { SetPixel(x + dx, y + dy, colour); }
  // Only the text is handed on, neither x and y nor c: the call before it must leave the drawing
  // point where the macro is to begin.
  void Macro(std::string_view m) const { DrawMacro(m); }
};

// The box comes after the wheels because its end point (7, 2) is where the callers' macros start:
// "m-14,-3" leads from there to (-7, -1), just above the left end of the box.
void VehicleBase(const Pen& p) {
  p.Circ(-4, 3, 1);
  p.Circ(4, 3, 1);
  // The macros that follow start from the box's second corner.
  p.Fill(-7, 0, 7, 2);
}

// As in VehicleBase, the box must stay last before the macro: "l22" runs from its corner (11, 2)
// back to the left edge at -11.
void Bus(const Pen& p) {
  p.Circ(-8, 3, 1);
  p.Circ(8, 3, 1);
  p.Fill(-11, -1, 11, 2);
  p.Macro("l22u6r4d3u3r4d3u3r4d3u3r4d3u3r3f3");
}

// Shared by four rows. Only '(' stays a bare cloud; for the others DrawSymbol adds the sun, rain
// or lightning after the row is done.
void Cloud(const Pen& p) {
  p.Arc(2, -2, 10, 0, 3.1);
  p.Arc(20, 0, 11, 0, 2.5);
  p.Arc(-15, 0, 9, 0, 3.3);
  p.Ln(-26, 2, 11, 2);
  p.Ln(-8, 0, 30, 0);
}

// The pen is taken by value because its colour is changed here. Grey (8), which DrwUnit gives to
// stations older than two hours, is kept; any other colour turns yellow.
void SunEnding(Pen p) {
  if (p.c != 8) p.c = 14;
  p.Arc(0, 0, 11, 3.1, 0);
  p.Ln(-22, 0, -14, 0);
  p.Ln(14, 0, 22, 0);
  p.Ln(-16, 12, -11, 7);
  p.Ln(16, 12, 11, 7);
  p.Ln(0, 16, 0, 10);
}

// Seven slanted strokes, from -24 to 24 in steps of 8, below the anchor so that they hang under
// the cloud's base lines.
void RainEnding(const Pen& p) {
  for (int dx = -24; dx <= 24; dx += 8) p.Ln(dx, 6, dx + 4, 10);
}

void LightningEnding(const Pen& p) {
  p.Arc(5, -10, 12, 0, 2.7);
  p.Arc(-8, -8, 7, 0.4, 3.4);
  // This dot is the starting point of the bolt: the macro's moves are all relative and come back
  // to (5, 0) at the end.
  p.Dot(5, 0);
  // The bolt's outline ends three pixels short of where it began; it is
  // closed here, or its fill would run over the whole screen.
  p.Macro("c15u4g12m+10,-21f6m+12,-21m+8,4m-21,25m-3,-1");
  // The bolt is outlined in 15 but filled in the symbol's colour, so the boundary has to be named.
  // The start point (6, -5) lies inside the outline.
  Paint(p.x + 6, p.y - 5, p.c, 15);
}

// The turn of the aircraft symbols: clockwise by the course; a course out
// of 0..360 does not turn them.
std::string Turn(double course) {
  // A positive TA angle turns counterclockwise, hence the minus sign: course 90 gives -90. The
  // floor makes whole degrees, so 90.5 gives -91.
  double r = std::floor(-course);
  // Written as a negated test so that NaN, which fails both comparisons, also ends up as 0.
  if (!(r <= 0 && r >= -360)) r = 0;
  return "TA" + NumText(static_cast<float>(r));
}

// A black character drawn twice, one pixel apart, inside its disc or box.
void BoldGlyph(const Pen& p, int glyph) {
  // The glyph index is not checked: DrawSymbol passes 0 to 9 for digits and 11 to 20 for A to J.
  // For a digit the box is already full, so this fill matters only for the letter discs.
  p.Flood(0, -1);
  // Each pass needs its own MoveTo, as the glyph is drawn from the current point and the first
  // pass may end elsewhere.
  MoveTo(p.x + 1, p.y);
  p.Macro(kGlyphs[glyph]);
  MoveTo(p.x, p.y);
  p.Macro(kGlyphs[glyph]);
}

// The area object: an outline between the anchor and the second point in
// one of ten shapes, and a corridor along the line when width is not 0.
void AreaSymbol(double x, double y, double x2, double y2, int argument, double width) {
  // The argument packs 10 * colour + shape, as DrwUnit builds it: 144 is shape 4 in colour 14.
  // Adding 10 before the second remainder keeps the shape within 0 to 9 for negative values too.
  int shape = ((argument % 10) + 10) % 10;
  int colour = ((argument - shape) / 10) & 15;
  switch (shape) {
    case 0:
    case 5:
      // The radius is the horizontal distance alone; the second point's y has no effect on a
      // circle.
      Circle(x, y, std::fabs(x2 - x), colour);
      break;
    case 1:
    case 3:
    case 6:
    case 8:
      Line(x2, y2, x, y, colour);
      break;
    case 4:
      Box(x, y, x2, y2, colour);
      break;
    case 9:
      FilledBox(x, y, x2, y2, colour);
      break;
    default:
      break;  // 2 and 7: no outline
  }
  // The switch has already drawn the side from apex to anchor; the other side and the base follow.
  // With the anchor at x = 100 and the apex at 120, the far corner is at 140.
  if (shape == 3 || shape == 8) {
    // A triangle with its apex at the second point.
    Line(x2, y2, 2 * x2 - x, y, colour);
    Line(2 * x2 - x, y, x, y, colour);
  }
  if (shape == 5) Paint(x, y, colour);
  // The fill starts straight below or above the apex at half the height, which is inside the
  // triangle whichever way it points.
  if (shape == 8) Paint(x2, y - (y - y2) / 2, colour);
  if (width != 0) {
    constexpr double k = 1.21905;  // pixel width to height of the screen
    // A vertical line has its corridor to either side.
    double theta = x == x2 ? std::acos(0.0) : std::atan(k * (y2 - y) / (x - x2));
    // The offset lies square to the line on the screen. A width of 10 gives about 12.2 pixels
    // sideways for a vertical line, and about 8.2 up and down for a level one.
    double dx = std::sin(theta) * width * k, dy = std::cos(theta) * width / k;
    Line(x2 + dx, y2 + dy, x + dx, y + dy, colour, 0x00FF);
    Line(x2 - dx, y2 - dy, x - dx, y - dy, colour, 0x00FF);
  }
  // The anchor pixel comes last: set first, it would stop the circle's
  // fill, which starts there.
  SetPixel(x, y, colour);
}

// This set must match the cases of DrawWxSymbol: a character listed here without a case there
// would show as its anchor pixel alone.
bool WxReplaced(char sym) {
  return sym == '"' || std::string_view("TD*IGJHESBF").find(sym) != std::string_view::npos;
}

// Expects the drawing point at the anchor, where DrawSymbol's dot leaves it, since many rows open
// with a macro. Course turns only the two aircraft rows; in the 'l' row course and speed carry
// screen coordinates.
void DrawRow(char sym, double course, double speed, const Pen& pen, double width) {
  const Pen& p = pen;
  const double range = view.range;
  switch (sym) {
    case '!':
      p.Fill(-5, -3, -3, 3);
      p.Fill(-1, -3, 1, 3);
      p.Fill(3, -3, 5, 3);
      break;
    case '"':
    case '(':
    case 'p':
    case 'T':
      Cloud(p);
      break;
    case '#':
      p.Macro("dg3lu3h3r3e3rf3r3g3d3lh4");
      // The anchor pixel is already set in this colour and would stop a fill begun on it, so the
      // fill starts one pixel higher. Many rows below do the same.
      p.Flood(0, -1);
      break;
    case '$':
      p.Circ(0, 0, 11, 14);
      p.Ln(-16, -12, -11, -7, 14);
      p.Ln(16, -12, 11, -7, 14);
      p.Ln(0, -16, 0, -10, 14);
      break;
    case '%':
      p.Circ(0, -2, 3);
      p.Circ(-3, 2, 3);
      p.Circ(3, 2, 3);
      break;
    case '&':
      p.Macro("bd5h5e5f5g5bu5");
      p.Flood(0, -1);
      break;
    case '\'':
      p.Macro(Turn(course) + "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6");
      p.Flood(0, -1);
      // A turn stays in force for later macros, so it is set back to 0 here; otherwise the symbols
      // drawn next would be tilted.
      p.Macro("TA0");
      break;
    case ')':
      p.Arc(0, 0, 4, 0, 3.2);
      break;
    case '*':
      // Each dot moves the drawing point to the next of four places, and the two glyphs follow
      // from there as one macro.
      for (int dx : {-20, -8, 4, 16}) {
        p.Dot(dx, 0);
        p.Macro(std::string(kGlyphs[10]) + kGlyphs[21]);
      }
      break;
    case '+':
      p.Fill(-2, -3, 2, 3);
      p.Fill(-5, -1, 5, 1);
      break;
    case ',':
      p.Fill(-5, 1, 3, 3);
      p.Fill(0, -3, 3, 3);
      break;
    case '-':
      p.Macro("br3d4l8u5g2e6f6h2u9d2ng1f1");
      p.Flood(0, -1);
      break;
    case '.':
      p.Macro(kGlyphs[21]);
      break;
    case '/':
      p.Circ(0, 0, 3);
      p.Flood(0, -1);
      break;
    case ':':
      // This row uses its own fixed colours, not the pen's. Each circle is filled right after it
      // is drawn, with its own colour as the boundary.
      p.Fill(-12, -2, 12, 0, 12);
      p.Fill(-1, -16, 3, 0, 6);
      p.Circ(-6, -5, 5, 6);
      p.Flood(-6, -5, 6);
      p.Circ(6, -4, 4, 6);
      p.Flood(6, -5, 6);
      p.Circ(0, -5, 6, 4);
      p.Flood(0, -5, 4);
      p.Arc(-12, -13, 19, 5.5, 1, 14);
      p.Arc(12, -13, 17, 2.2, 4, 14);
      p.Arc(-16, -10, 15, 5.5, 1, 14);
      p.Arc(5, -12, 16, 2.2, 4, 14);
      p.Arc(16, -10, 11, 2.2, 4, 14);
      p.Arc(-1, -12, 12, 5.5, 1, 14);
      break;
    case ';':
      p.Macro("l5m+5,-10m+5,10lm-4,-9m-4,+9");
      break;
    case '<':
      p.Macro("c12bm+5,+10m-10,-22r12g7");
      p.Flood(0, -9, 12);
      break;
    case '=':
      VehicleBase(p);
      p.Macro("m-14,-3u3l2r6d3r6u3r2d3");
      break;
    case '>':
      VehicleBase(p);
      p.Macro("m-12,-3e2r3d3u3r3f3");
      break;
    case '?':
      // A six-character locator: a box of fixed ground size.
      if (range > 4) {
        // The size in pixels falls as the range grows: 64 either side at range 8, 16 at range 32.
        // The test above also keeps a range of 0 out of the division.
        double v = 512 / range;
        p.Outline(-v, -0.6 * v, v, 0.55 * v, Accent(p.c));
      }
      break;
    case '@':
      p.Arc(5, 3, 14, 0, 2.1);
      p.Arc(-4, 2, 14, 4.2, 6.2);
      p.Arc(2, -4, 14, 2.1, 4.2);
      p.Circ(0, 0, 3);
      p.Flood(0, -1);
      break;
    case 'K':
      p.Macro("lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l");
      p.Macro("l16u7r30d7l16r10u16f3dh3");
      break;
    case 'L':
      p.Macro("bl3m+2,-12u3r2d3l2r2m+2,12c10l9r12lbu14");
      p.Macro("c14m+7,+3bu8m-7,3bl10m-7,-3bd8m+7,-3");
      break;
    case 'M': {
      // A copy, so that the colour can change: grey (8) stays and skips the three coloured bands,
      // while any other colour becomes 12.
      Pen q = p;
      if (q.c != 8) q.c = 12;
      q.Circ(0, 0, 5);
      q.Flood(0, 0);
      q.Macro("u5h2l");
      if (q.c != 8) {
        q.Dot(-4, -3, 10);
        q.Macro("r8f1l9");
        q.Dot(-5, -1, 14);
        q.Macro("r10dl10");
        q.Dot(-4, 3, 11);
        q.Macro("r8gl6");
      }
      q.Dot(-1, -3, 0);
      q.Macro("ul2br6l2d");
      break;
    }
    case 'N':
      p.Macro("l3m+2,-7m+4,+1m-2,7br11");
      p.Macro("c11g2h2g2h4g2h2g2h2g2h2bd6br4e2f2e2f2");
      break;
    case 'O':
      p.Circ(0, -8, 8);
      p.Fill(-3, 0, 3, 3);
      p.Flood(0, -10);
      p.Ellipse(0, -8, 7, 2, 0);
      break;
    case 'P':
      VehicleBase(p);
      p.Macro("m-12,-3e2r3d3u3r3f3");
      p.Macro("c9l12dr12dl12");
      break;
    case 'Q':
      // Eight rings, each 1.7 times the one before: 1, 1.7, 2.9 and so on to about 41. The next,
      // near 70, is over the limit.
      for (double r = 1; r <= 42; r *= 1.7) p.Circ(0, 0, r);
      break;
    case 'R':
      Bus(p);
      p.Fill(-3, -4, 7, -1);
      // The black slot crosses both boxes, so it has to be drawn after them.
      p.Fill(1, -3, 2, 1, 0);
      break;
    case 'S':
      p.Ellipse(0, 0, 9, 0.3, p.c);
      p.Ellipse(0, 0, 5, 0.3, p.c);
      p.Ln(10, -6, -12, 5);
      p.Ln(-10, -6, 12, 5);
      break;
    case 'U':
      Bus(p);
      break;
    case 'V':
      p.Macro("bd3l4d3r8u3l8h5e4f2ng4r6e2f4g2nh4g3");
      break;
    case 'W':
      p.Circ(0, 0, 5);
      p.Flood(0, -1);
      p.Circ(0, 0, 8);
      break;
    case 'X':
      p.Circ(5, -3, 5);
      p.Fill(0, 0, 10, 1);
      p.Macro("l10u2m-9,-2l2ng2ne2nh2nf2r2m+9,-2u4l10r22");
      break;
    case 'Y':
      p.Macro("l6d2r13e2l8");
      p.Flood(0, 1);
      p.Macro("r3u11m-8,8r13m-4,-4");
      break;
    case 'Z':
      p.Macro("bdl2u4r4d4l2");
      p.Flood(0, -1);
      p.Macro("TA0");
      break;
    case '[':
      p.Macro("bd4l5u8r10d8l5bu4");
      p.Flood(0, -1);
      break;
    case '\\':
      p.Macro("bd4l7e7f7l7");
      p.Flood(0, -1);
      break;
    case ']':
      p.Macro("bd4l5u8r10d8l5bu4");
      p.Macro(kGlyphs[21]);
      break;
    case '^':
      p.Macro(Turn(course) + "bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4");
      p.Flood(0, -1);
      p.Macro("TA0");
      break;
    case '_':
      p.Circ(0, 0, 6);
      p.Flood(0, -1);
      break;
    case 'a':
      VehicleBase(p);
      p.Macro("m-14,-2u3rd3u3r4d3u3r4d3u3r2f3");
      p.Macro("c12bll11dr11");
      break;
    case 'b':
      p.Circ(-4, 3, 1);
      p.Circ(4, 3, 1);
      p.Macro("u6l2r2d2l9h1r2fg3r5e3");
      break;
    case 'c':
      // An unresolved locator: a circle of fixed ground size.
      if (range > 256) {
        // At range 512 the radius is 64 pixels, and the centre shifts with it, 0.6 of the radius
        // to the right and 0.2 up.
        double v = 32768 / range;
        p.Circ(0.6 * v, -0.2 * v, v, Accent(p.c));
      }
      break;
    case 'd':
      p.Macro("lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l");
      break;
    case 'e':
      p.Macro("bd2l3e4f4l4bl12l3e4f4l4br20e4f4l8");
      break;
    case 'f':
      VehicleBase(p);
      p.Macro("ru4r2f2d2l4u2");
      // This circle also sets the next starting point: from its centre (10, 3) the blank move
      // leads to (6, -1), and 13 to the left ends at the body's edge, -7.
      p.Circ(10, 3, 1);
      p.Macro("c12bm-4,-4l13dr13dl13");
      break;
    case 'g':
      p.Macro("c12bm+5,+10m-10,-22r12g7");
      p.Flood(0, -9, 12);
      // The lower pennant is closed against the staff ("l2"): left open,
      // its fill would run over the whole screen.
      p.Macro("c12d5r11g7l2");
      p.Flood(3, -1, 12);
      break;
    case 'h':
      p.Macro("l15u6r6u9r2d9r6u4r16d4l16r16d6l7u4l4d4l5");
      break;
    case 'i':
      if (range > 8) {
        p.Ellipse(0, 0, 15, 0.3, p.c);
        p.Macro("r4m+3,-4u10f5m-2,-4m+5,+3m-6,-2m+5,-2m-5,+2e3m-5,+3g7");
        p.Macro("m+3,-6m-4,1m+5,-2h4m+6,+2d11m-2,+2lh6g7r7u7");
        p.Flood(-5, -2);
      }
      break;
    case 'j':
      VehicleBase(p);
      p.Macro("m-14,-3u3r5f3");
      break;
    case 'k':
      VehicleBase(p);
      p.Macro("ru4r2f2d2l4u2");
      p.Circ(10, 3, 1);
      break;
    case 'l':
      // Here speed is the x and course the y of the second point, already in pixels, and the pen's
      // colour is the packed colour and shape, not a plain colour.
      AreaSymbol(p.x, p.y, speed, course, p.c, width);
      break;
    case 'm':
      // A milepost sign sits on the text cell nearest to its point, so that
      // its label fills the sign.
      if (range < 64) {
        // Cells are 8 by 14 pixels: a point at (100, 100) moves to (104, 98). The pixel set there
        // becomes the start of the sign's macro in place of the anchor.
        double cx = 8 * std::floor(p.x / 8 + 0.501), cy = 14 * std::floor(p.y / 14 + 0.501);
        SetPixel(cx, cy, p.c);
        p.Macro("l2u16r28d16l27");
      }
      break;
    case 'n':
      p.Macro("bdl3e4f4l4");
      break;
    case 'o':
      p.Circ(0, 0, 4);
      break;
    case 'q':
      // A four-character locator.
      if (range > 64) {
        double v = 8192 / range;
        p.Outline(-2 * v, -0.6 * v, v, 0.55 * v, Accent(p.c));
      }
      break;
    case 'r':
      p.Macro("m-3,-12m+3,-12rm+3,+12l5r5m-3,+12u24d24r3d3l6u3r3");
      break;
    case 's':
      p.Macro("l6d2r13e2l8");
      p.Flood(0, 1);
      p.Macro("l4u4r8f3h6");
      break;
    case 't':
      p.Circ(2, -2, 2);
      p.Circ(5, -4, 3);
      p.Circ(8, -7, 5);
      p.Circ(10, -11, 8);
      p.Circ(13, -16, 11);
      p.Circ(15, -22, 14);
      break;
    case 'u':
      p.Arc(0, 0, 4, 3.2, 0);
      break;
    case 'v':
      VehicleBase(p);
      p.Macro("m-14,-2u3rd3u3r4d3u3r4d3u3r2f3");
      break;
    case 'w':
      for (int dx : {-10, 0, 10}) p.Arc(dx, 0, 5, 3.1, 0);
      for (int dx : {-15, -5, 5, 15}) p.Arc(dx, 5, 5, 3.1, 0);
      break;
    case 'x':
      p.Macro("bd5h5e5f5g5bu5");
      break;
    case 'y':
      p.Macro("be3d4l8u5g2e6f6h2u7r4l7g1e2bd2bre2bd2bre2");
      p.Flood(0, -1);
      break;
    case 'z':
      p.Fill(-4, -5, 4, -4);
      p.Fill(-4, -2, 4, -1);
      p.Fill(-4, 1, 4, 2);
      break;
    case '{':
      for (int dx = -15; dx <= 30; dx += 5)
        for (int dy : {-5, 0, 5}) p.Dot(dx, dy);
      break;
    case '}':
      p.Macro("bd5h5e5f5g5bu5");
      p.Macro(kGlyphs[10]);
      break;
    default:
      break;  // no row: the anchor pixel alone
  }
}

// One level of the symbol picker: the key's position in keys picks the
// character at the same position; any other key leaves choice as it is.
void PickFrom(std::string_view menu, std::string_view keyList, std::string_view chars,
              std::string& choice, std::string& key) {
  // The key goes back to the caller even when it matches nothing here, because SymbolMenu uses it
  // to choose the next level. An answer that is not one character long leaves choice alone.
  key = MenuPrompt(menu);
  if (key.size() != 1) return;
  size_t at = keyList.find(key[0]);
  if (at != std::string_view::npos && at < chars.size()) choice = std::string(1, chars[at]);
}

}  // namespace

int Accent(int colour) { return screen.fg != 15 ? 4 : colour; }

void DrawSymbol(char sym, double course, double speed, double x, double y, int colour, double width) {
  recover.diagText = std::string("DrawSymbol=") + sym + "  CSE,SPD=" + NumText(ToSingle(course)) +
                  NumText(ToSingle(speed));
  Pen p{x, y, colour};
  const bool wx = cfg.useWxSymbols;
  // The setting decides first: with pictograms on, letters such as D and T skip the lettered disc
  // and reach the weather branch. Digits look the same either way.
  if (!wx && sym >= 'A' && sym <= 'J') {
    Circle(x, y, 5, colour, kNoAngle, kNoAngle, 0.75 / display.vscale);
    BoldGlyph(p, 11 + (sym - 'A'));
  } else if (sym >= '0' && sym <= '9') {
    p.Fill(-4, -4, 5, 3);
    BoldGlyph(p, sym - '0');
  } else if (wx && WxReplaced(sym)) {
    // This dot also places the drawing point for DrawWxSymbol, several of whose cases start with a
    // macro and set no point themselves.
    p.Dot(0, 0);
    DrawWxSymbol(sym, x, y, colour);
  } else {
    // The area symbol's anchor pixel is part of its outline, in its colour.
    if (sym != 'l') p.Dot(0, 0);
    DrawRow(sym, course, speed, p, width);
    // The parts add up: 'T' gets cloud, rain and bolt, 'e' its own row and rain. With pictograms
    // on, '"' and 'T' have already gone to the branch above.
    if (sym == '$' || sym == 'p') SunEnding(p);
    if (sym == '"' || sym == 'e' || sym == 'T') RainEnding(p);
    if (sym == 'T') LightningEnding(p);
  }
  recover.diagText = "Finished Draw Symbol";
}

// The caller must have left the drawing point at (x, y), as DrawSymbol does with its dot; x and y
// place only the circles, fills and arcs.
void DrawWxSymbol(char sym, double x, double y, int colour) {
  Pen p{x, y, colour};
  switch (sym) {
    case '"':
    case 'D':
    case 'F':
      p.Circ(-6, 0, 3);
      p.Flood(-4, 0);
      p.Circ(6, 0, 3);
      p.Flood(4, 0);
      if (sym == 'D') p.Macro("r5d4g2l2bl12r2e2u4");
      if (sym == 'F') {
        p.Arc(-6, 0, 6, 0, 3.2);
        p.Arc(6, 0, 6, 3.2, 0);
      }
      break;
    case 'T':
      p.Macro("bl6d6u12l2r14g5f5g4u3f3l3");
      break;
    case '*':
      // The prefix n returns to the start after each stroke, so every arm grows from the same
      // centre. The blank moves put the two centres at -6 and +6.
      p.Macro("bl6nu3ne2nr4nf2nd3ng2nl4nh2br12nu3ne2nr4nf2nd3ng2nl4nh2");
      break;
    case 'I':
      p.Circ(0, -6, 3);
      p.Flood(0, -6);
      // From the disc's centre (0, -6) the blank move reaches (0, 8). The strokes then pass (-6,
      // -2) and (6, -2) and return, closing the triangle.
      p.Macro("bd14m-6,-10r12m-6,10");
      break;
    case 'G':
      p.Macro("bu6nu3ne2nr4nf2nd3ng2nl4nh2bd14m-6,-10r12m-6,10");
      break;
    case 'J':
      p.Macro("ne6f7u3g3r3");
      break;
    case 'H':
      p.Macro("br6bu3m-12,+6l4h2u2e2r4m+12,+6r4e2u2h2l4");
      break;
    case 'E':
      p.Macro("bd6bl6u10erf2re2rf2re2rf");
      break;
    case 'S':
      p.Macro("d8u16f3l6e3d7br3h2l3g2df2r3f2dg2l3h2");
      break;
    case 'B':
      p.Macro("d6u12f3l6e3d6l9r17h3d6e3");
      break;
    default:
      break;
  }
}

// Walks down the menus, each level overwriting the choice of the one before. The result is empty
// when the first key matches nothing, or when B is followed by no match.
std::string SymbolMenu() {
  std::string choice, key;
  // M, O, P and S choose '.' for the time being, which stands if the next menu gets no matching
  // key. B is not in the key list, so it leaves the choice empty.
  PickFrom("SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX", "DFLMOPSW",
           "\\:L....W", choice, key);
  if (key == "B") {
    PickFrom("BUILDINGS:  FireDept, Hospital, Lighthouse, QTH, School, Yagi-qth", "FHLQSY",
             "dhL-Ky", choice, key);
  } else if (key == "S") {
    PickFrom("SPECIAL:  Ant, Buoy, IOTA, Milepost, School, VorTac", "ABIMSV", "rNimKV", choice, key);
  } else if (key == "O") {
    PickFrom("OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z",
             "0123456789ABCDHJKQUXZ", "0123456789l!o/),+Qu.z", choice, key);
  } else if (key == "M") {
    PickFrom("MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...",
             "ABHJKOPRSV", "'OX^bSs=Y.", choice, key);
    // The key now holds the answer to the MOBILES menu, not the M that led here.
    if (key == "V") {
      PickFrom("VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van",
               "ABCFJLPRTV", "aU>fj.PRkv", choice, key);
      if (key == "L")
        PickFrom("SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ", choice, key);
    }
  } else if (key == "P") {
    PickFrom("PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster",
             "BDGMNPQTX", "[#&]x;-}%", choice, key);
  } else if (key == "W") {
    // P, V and S match nothing in this list, so the 'W' from the first menu remains until a deeper
    // menu replaces it.
    PickFrom("WEATHER:  Precip>, Storms>, Visibility>, NWSstn, WXstn", "NW", "W_", choice, key);
    if (key == "P") {
      PickFrom("PRECIP:  BlowingSnow, Drizzle, slEEt, FreezingRain, Rain, Snow 'shwr *shwr",
               "BDEFRS'*", "BDeF\"*IG", choice, key);
    } else if (key == "V") {
      PickFrom("VISIBILITY:  Cloudy, Dust, Fog, Haze, smoKe, PartlyCdy, Sunny", "CDFHKPS",
               "(S{HEp$", choice, key);
    } else if (key == "S") {
      PickFrom("STORMS:  Advisry, Floods, Gale, Hurricane, Lightng, torNado, Tstorm", "AFGHLNT",
               "<wg@JtT", choice, key);
    }
  }
  return choice;
}

// Draws characters 33 to 125 through DrawSymbol itself, so the chart follows the weather symbol
// setting, and the locator and milepost rows still depend on the map's range.
void ShowSymbolChart() {
  // The chart replaces the map: packets arriving meanwhile must not plot
  // stations over it.
  keys.screenMode = screens::kSymbolChart;
  ClearScreen();
  Locate(1, 1);
  PrintLine("ASCII ORDER OF ");
  Locate(2, 1);
  PrintLine("TRAQ  SYMBOLS: ");
  const double s = display.vscale;
  for (int k = 33; k <= 125; ++k) {
    // Twelve columns, 50 pixels apart: 33 falls at x = 185, 41 at 585, and 42 starts again at 35.
    // The places before 33 stay free beside the title.
    double x = ((50 * k - 1500) % 600) + 35;
    // Each symbol sits 3 units lower than the one before, so the rows slope, and the next symbol
    // in the same column is 36 units down.
    double y = 14 * s + s * (3 * k - 90);
    // The area object shows as a small yellow box: with its second point
    // at (0, 0) it would be a box from the screen corner.
    if (k == 'l') DrawSymbol('l', y - 6, x + 8, x, y, 10 * 14 + 4, 0);
    else DrawSymbol(static_cast<char>(k), 0, 0, x, y, 14, 0);
  }
  Box(0, 0, 639, 334 * s, 15);
}

// The class comes from the position in kSymbolClasses, counted from 1 with 0 for not found:
// mobiles up to kMobileClassEnd, weather after it. "DoL" gives false here; DrwUnit tests it by
// itself, since it depends on age.
bool SymbolFilter(char sym, std::string_view selection) {
  size_t at = kSymbolClasses.find(sym);
  int p = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  if (selection == "DoW") return p > kMobileClassEnd;
  if (selection == "DoM") return p > 0 && p <= kMobileClassEnd;
  return selection.size() == 1 && selection[0] == sym;
}

// Graphics on the drawing page: lines, boxes, ellipses and arcs, pixels,
// flood fill, exclusive-or images and the drawing macro.
//
// Maps draw thousands of lines per redraw, so every primitive clips before
// it loops and writes the framebuffer directly. Coordinates far off the
// screen (the accepted range is -31000..31000) cost nothing but the clip.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Coordinates are held within this range so that the integer arithmetic of
// the clipper cannot overflow; anything past it is far off the screen anyway.
constexpr double kLimit = 1e6;

long Pixel(double v) {
  if (std::isnan(v)) return static_cast<long>(kLimit);
  return static_cast<long>(std::nearbyint(std::clamp(v, -kLimit, kLimit)));  // ties to even
}

double Held(double v) { return std::isnan(v) ? kLimit : std::clamp(v, -kLimit, kLimit); }

uint8_t* Page() { return screen.pages[screen.drawPage].data(); }
int Height() { return screen.height; }

void Touched() {
  if (screen.drawPage == screen.showPage) screen.dirty = true;
}

void SetPosition(double x, double y) {
  screen.lastX = Held(x);
  screen.lastY = Held(y);
}

void Explicit(int colour) {
  if (colour >= 0) screen.lastColour = colour & 15;
}

inline void Plot(long x, long y, uint8_t c) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < Height()) Page()[y * kScreenWidth + x] = c;
}

long FloorDiv(long long a, long long b) {  // b > 0
  long long q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return static_cast<long>(q);
}
long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The pixels of a line are those of the unclipped line: step i along the
// major axis has minor offset round(i * minor / major), halves rounding up.
// Clipping only narrows the range of i, so the pattern keeps its phase from
// the first point.
void RawLine(long x1, long y1, long x2, long y2, uint8_t c, uint16_t pattern) {
  if (pattern == 0) return;
  const long w = kScreenWidth, h = Height();
  const long dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::labs(dx) >= std::labs(dy);
  // Work in (major, minor) terms.
  const long amaj = xMajor ? std::labs(dx) : std::labs(dy);
  const long amin = xMajor ? std::labs(dy) : std::labs(dx);
  const long smaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const long smin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const long maj0 = xMajor ? x1 : y1, min0 = xMajor ? y1 : x1;
  const long majSize = xMajor ? w : h, minSize = xMajor ? h : w;

  long lo = 0, hi = amaj;
  // Major coordinate maj0 + smaj * i inside [0, majSize - 1].
  if (smaj > 0) {
    lo = std::max(lo, -maj0);
    hi = std::min(hi, majSize - 1 - maj0);
  } else {
    lo = std::max(lo, maj0 - (majSize - 1));
    hi = std::min(hi, maj0);
  }
  // Minor offset m(i) (in direction smin) inside [mlo, mhi].
  const long mlo = smin > 0 ? -min0 : min0 - (minSize - 1);
  const long mhi = smin > 0 ? minSize - 1 - min0 : min0;
  if (mhi < 0) return;
  if (amin == 0) {
    if (mlo > 0) return;
  } else {
    const long long twoMin = 2LL * amin;
    if (mlo > 0) lo = std::max(lo, CeilDiv((2LL * mlo - 1) * amaj, twoMin));
    hi = std::min(hi, CeilDiv((2LL * mhi + 1) * amaj, twoMin) - 1);
  }
  if (lo > hi) return;

  // Minor offset and remainder at i = lo, then step.
  const long long den = 2LL * std::max(amaj, 1L);
  long long num = 2LL * lo * amin + amaj;
  long m = amaj == 0 ? 0 : static_cast<long>(num / den);
  long long r = amaj == 0 ? 0 : num % den;
  const long majStep = xMajor ? smaj : smaj * w;
  const long minStep = xMajor ? smin * w : smin;
  long x = xMajor ? maj0 + smaj * lo : min0 + smin * m;
  long y = xMajor ? min0 + smin * m : maj0 + smaj * lo;
  uint8_t* p = Page() + y * w + x;
  const long long twoMin = 2LL * amin;
  if (pattern == 0xFFFF) {
    for (long i = lo; i <= hi; ++i) {
      *p = c;
      p += majStep;
      r += twoMin;
      if (r >= den) {
        r -= den;
        p += minStep;
      }
    }
  } else {
    for (long i = lo; i <= hi; ++i) {
      if ((pattern >> (15 - (i & 15))) & 1) *p = c;
      p += majStep;
      r += twoMin;
      if (r >= den) {
        r -= den;
        p += minStep;
      }
    }
  }
}

// Orders two corners and cuts the rectangle to the screen; false when
// nothing of it is on the screen.
bool ClipRect(long& x1, long& y1, long& x2, long& y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0L);
  y1 = std::max(y1, 0L);
  x2 = std::min(x2, static_cast<long>(kScreenWidth - 1));
  y2 = std::min(y2, static_cast<long>(Height() - 1));
  return x1 <= x2 && y1 <= y2;
}

void FillRect(long x1, long y1, long x2, long y2, uint8_t c) {
  if (!ClipRect(x1, y1, x2, y2)) return;
  uint8_t* p = Page();
  for (long y = y1; y <= y2; ++y) std::memset(p + y * kScreenWidth + x1, c, x2 - x1 + 1);
}

// A filled box over text leaves no glyph in the cells it covers whole, so
// the text shadow forgets their characters too (screens blank an area with
// a box in the background colour). Cells it covers in part keep theirs.
void BlankCoveredCells(long x1, long y1, long x2, long y2) {
  if (!ClipRect(x1, y1, x2, y2)) return;
  const long h = screen.cellHeight;
  const long firstCol = (x1 + 7) / 8, lastCol = std::min((x2 + 1) / 8 - 1, static_cast<long>(kTextCols - 1));
  const long firstRow = (y1 + h - 1) / h;
  const long lastRow = std::min((y2 + 1) / h - 1, static_cast<long>(screen.textRows - 1));
  auto& text = screen.text[screen.drawPage];
  for (long row = firstRow; row <= lastRow; ++row) {
    for (long col = firstCol; col <= lastCol; ++col) {
      const size_t at = static_cast<size_t>(row * kTextCols + col);
      if (at < text.size()) text[at] = ' ';
    }
  }
}

// Points of one quadrant of the ellipse with semi-axes a, b (offsets >= 0,
// y upwards), as one 8-connected walk from the top to the right end, so that
// a fill inside the figure cannot leak out.
template <typename Emit>
void QuadrantWalk(double a, double b, Emit emit) {
  const long ra = std::lround(a), rb = std::lround(b);
  if (ra == 0 || rb == 0) {
    for (long qx = 0; qx <= ra; ++qx) emit(qx, 0L);
    for (long qy = 1; qy <= rb; ++qy) emit(0L, qy);
    return;
  }
  const double a2 = a * a, b2 = b * b;
  long qx = 0, qy = rb;
  while (b2 * qx <= a2 * qy) {
    emit(qx, qy);
    const double mx = qx + 1, my = qy - 0.5;
    if (mx * mx / a2 + my * my / b2 > 1) --qy;
    ++qx;
  }
  while (qy >= 0) {
    emit(qx, qy);
    const double mx = qx + 0.5, my = qy - 1;
    if (mx * mx / a2 + my * my / b2 < 1) ++qx;
    --qy;
  }
  // A flat ellipse reaches the axis before its end: run along it.
  for (++qx; qx <= ra; ++qx) emit(qx, 0L);
}

double ArcAngle(double angle) {
  angle = std::fabs(angle);
  if (angle > kTwoPi) angle = std::fmod(angle, kTwoPi);
  return angle;
}

}  // namespace

void Line(double x1, double y1, double x2, double y2, int colour, uint16_t pattern) {
  SettleScreen();
  const uint8_t c = ScreenAttr(colour);
  Explicit(colour);
  const long ex = Pixel(x2), ey = Pixel(y2);
  RawLine(Pixel(x1), Pixel(y1), ex, ey, c, pattern);
  SetPosition(ex, ey);
  Touched();
}

void Box(double x1, double y1, double x2, double y2, int colour, uint16_t pattern) {
  SettleScreen();
  const uint8_t c = ScreenAttr(colour);
  Explicit(colour);
  const long ax = Pixel(x1), ay = Pixel(y1), bx = Pixel(x2), by = Pixel(y2);
  RawLine(ax, ay, bx, ay, c, pattern);
  RawLine(bx, ay, bx, by, c, pattern);
  RawLine(bx, by, ax, by, c, pattern);
  RawLine(ax, by, ax, ay, c, pattern);
  SetPosition(bx, by);
  Touched();
}

void FilledBox(double x1, double y1, double x2, double y2, int colour) {
  SettleScreen();
  const uint8_t c = ScreenAttr(colour);
  Explicit(colour);
  const long ax = Pixel(x1), ay = Pixel(y1), bx = Pixel(x2), by = Pixel(y2);
  FillRect(ax, ay, bx, by, c);
  BlankCoveredCells(ax, ay, bx, by);
  SetPosition(bx, by);
  Touched();
}

void Circle(double x, double y, double radius, int colour, double startAngle, double endAngle,
            double aspect) {
  SettleScreen();
  const uint8_t c = ScreenAttr(colour);
  Explicit(colour);
  const long cx = Pixel(x), cy = Pixel(y);
  SetPosition(cx, cy);
  if (!(radius >= 0)) return;  // negative or not a number
  radius = std::min(radius, 1e5);
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = DefaultAspect();
  const double a = aspect <= 1 ? radius : radius / aspect;
  const double b = aspect <= 1 ? radius * aspect : radius;
  Touched();
  // Nothing of it can be on the screen.
  if (cx + a + 1 < 0 || cx - a - 1 > kScreenWidth - 1 || cy + b + 1 < 0 || cy - b - 1 > Height() - 1) {
    return;
  }
  // Nor when the screen lies wholly inside the figure (a power circle
  // around a station on the screen at a small range): the walk along an
  // outline of a hundred thousand pixels would find none to set.
  if (a > 4 && b > 4) {
    const double margin = 1 - 2 / std::min(a, b);
    auto deepInside = [&](double px, double py) {
      const double u = (px - cx) / a, v = (py - cy) / b;
      return u * u + v * v < margin * margin;
    };
    if (deepInside(-1, -1) && deepInside(kScreenWidth, -1) && deepInside(-1, Height()) &&
        deepInside(kScreenWidth, Height())) {
      return;
    }
  }

  const bool arc = startAngle != kNoAngle || endAngle != kNoAngle;
  if (!arc) {
    QuadrantWalk(a, b, [&](long qx, long qy) {
      Plot(cx + qx, cy - qy, c);
      Plot(cx - qx, cy - qy, c);
      Plot(cx + qx, cy + qy, c);
      Plot(cx - qx, cy + qy, c);
    });
    return;
  }

  double s = startAngle == kNoAngle ? 0 : startAngle;
  double e = endAngle == kNoAngle ? kTwoPi : endAngle;
  if (!std::isfinite(s)) s = 0;
  if (!std::isfinite(e)) e = kTwoPi;
  const bool radiusToStart = s < 0, radiusToEnd = e < 0;
  s = ArcAngle(s);
  e = ArcAngle(e);
  constexpr double eps = 1e-9;
  // The angle of a point is its parametric angle on the ellipse; an end
  // below the start wraps through 0.
  auto inArc = [&](double dx, double dyUp) {
    double t = std::atan2(dyUp * a, dx * b);
    if (t < 0) t += kTwoPi;
    if (s <= e) return t >= s - eps && t <= e + eps;
    return t >= s - eps || t <= e + eps;
  };
  auto plotArc = [&](long qx, long qy) {
    // Mirror images; the axis points come twice but only once inside an arc test.
    const long xs[2] = {qx, -qx}, ys[2] = {qy, -qy};
    for (int i = 0; i < (qx ? 2 : 1); ++i) {
      for (int j = 0; j < (qy ? 2 : 1); ++j) {
        if (inArc(static_cast<double>(xs[i]), static_cast<double>(ys[j]))) Plot(cx + xs[i], cy - ys[j], c);
      }
    }
  };
  if (a < 0.5 && b < 0.5) {
    Plot(cx, cy, c);
  } else {
    QuadrantWalk(a, b, plotArc);
  }
  if (radiusToStart) RawLine(cx, cy, cx + Pixel(a * std::cos(s)), cy - Pixel(b * std::sin(s)), c, kSolid);
  if (radiusToEnd) RawLine(cx, cy, cx + Pixel(a * std::cos(e)), cy - Pixel(b * std::sin(e)), c, kSolid);
}

void SetPixel(double x, double y, int colour) {
  SettleScreen();
  const uint8_t c = ScreenAttr(colour);
  Explicit(colour);
  const long px = Pixel(x), py = Pixel(y);
  Plot(px, py, c);
  SetPosition(px, py);
  Touched();
}

int Point(int x, int y) {
  SettleScreen();
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= Height()) return -1;
  return Page()[y * kScreenWidth + x];
}

void Paint(double x, double y, int colour, int border) {
  SettleScreen();
  const uint8_t c = ScreenAttr(colour);
  const uint8_t edge = border < 0 ? c : ScreenAttr(border);
  const long px = Pixel(x), py = Pixel(y);
  SetPosition(px, py);
  const int w = kScreenWidth, h = Height();
  if (px < 0 || px >= w || py < 0 || py >= h) return;
  uint8_t* page = Page();
  if (page[py * w + px] == edge) return;
  Touched();
  // With a border other than the fill colour, pixels already in the fill
  // colour are still inside; filled pixels carry a mark (no attribute uses
  // bit 7) until the end so that the fill knows where it has been.
  const bool marked = edge != c;
  const uint8_t mark = marked ? 0x80 : c;
  auto fillable = [&](uint8_t v) { return v != edge && v != mark; };
  static std::vector<std::pair<int, int>> seeds;
  seeds.clear();
  seeds.emplace_back(static_cast<int>(px), static_cast<int>(py));
  int minY = static_cast<int>(py), maxY = minY;
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint8_t* row = page + sy * w;
    if (!fillable(row[sx])) continue;
    int xl = sx, xr = sx;
    while (xl > 0 && fillable(row[xl - 1])) --xl;
    while (xr < w - 1 && fillable(row[xr + 1])) ++xr;
    std::memset(row + xl, mark, xr - xl + 1);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
    for (int ny = sy - 1; ny <= sy + 1; ny += 2) {
      if (ny < 0 || ny >= h) continue;
      const uint8_t* next = page + ny * w;
      for (int i = xl; i <= xr; ++i) {
        if (!fillable(next[i])) continue;
        seeds.emplace_back(i, ny);
        while (i <= xr && fillable(next[i])) ++i;
      }
    }
  }
  if (marked) {
    for (uint8_t* p = page + minY * w; p < page + (maxY + 1) * w; ++p) {
      if (*p == 0x80) *p = c;
    }
  }
}

ScreenImage Capture(double x1, double y1, double x2, double y2) {
  SettleScreen();
  long ax = Pixel(x1), ay = Pixel(y1), bx = Pixel(x2), by = Pixel(y2);
  ScreenImage image;
  if (!ClipRect(ax, ay, bx, by)) return image;
  image.width = static_cast<int>(bx - ax + 1);
  image.height = static_cast<int>(by - ay + 1);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  const uint8_t* page = Page();
  for (int j = 0; j < image.height; ++j) {
    std::memcpy(&image.pixels[static_cast<size_t>(j) * image.width], page + (ay + j) * kScreenWidth + ax,
                image.width);
  }
  return image;
}

void PutImage(double x, double y, const ScreenImage& image) {
  SettleScreen();
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height) {
    return;
  }
  const long ox = Pixel(x), oy = Pixel(y);
  const long x0 = std::max(ox, 0L), x1 = std::min(ox + image.width - 1, static_cast<long>(kScreenWidth - 1));
  const long y0 = std::max(oy, 0L), y1 = std::min(oy + image.height - 1, static_cast<long>(Height() - 1));
  if (x0 > x1 || y0 > y1) return;
  uint8_t* page = Page();
  for (long py = y0; py <= y1; ++py) {
    const uint8_t* src = &image.pixels[static_cast<size_t>(py - oy) * image.width + (x0 - ox)];
    uint8_t* dst = page + py * kScreenWidth + x0;
    for (long px = x0; px <= x1; ++px) *dst++ ^= *src++ & 15;
  }
  Touched();
}

void MoveTo(double x, double y) { SetPosition(x, y); }

// The drawing macro. The position is kept as a real between moves so that
// turned figures close exactly (a fill inside them must not leak); each line
// runs between the rounded ends.
void DrawMacro(std::string_view macro) {
  SettleScreen();
  size_t i = 0;
  const size_t n = macro.size();
  double x = screen.lastX, y = screen.lastY;
  bool noDraw = false, returnAfter = false;
  auto skipBlanks = [&] {
    while (i < n && macro[i] == ' ') ++i;
  };
  // An optional sign and digits (a fraction is accepted); no digits give
  // the default, with the sign if one was written.
  auto number = [&](double fallback) {
    skipBlanks();
    double sign = 1;
    if (i < n && (macro[i] == '+' || macro[i] == '-')) {
      if (macro[i] == '-') sign = -1;
      ++i;
      skipBlanks();
    }
    double value = 0;
    bool digits = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(macro[i]))) {
      value = std::min(value * 10 + (macro[i++] - '0'), kLimit);
      digits = true;
    }
    if (i < n && macro[i] == '.') {
      ++i;
      for (double scale = 0.1; i < n && std::isdigit(static_cast<unsigned char>(macro[i])); scale /= 10) {
        value += (macro[i++] - '0') * scale;
        digits = true;
      }
    }
    return sign * (digits ? value : fallback);
  };
  auto turn = [&](double& dx, double& dy) {
    if (screen.drawAngle == 0) return;
    const double r = screen.drawAngle * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    const double tx = dx * cs + dy * sn, ty = -dx * sn + dy * cs;
    dx = tx;
    dy = ty;
  };
  auto moveTo = [&](double tx, double ty) {
    tx = Held(tx);
    ty = Held(ty);
    if (!noDraw) RawLine(Pixel(x), Pixel(y), Pixel(tx), Pixel(ty), ScreenAttr(screen.lastColour), kSolid);
    if (!returnAfter) {
      x = tx;
      y = ty;
    }
    noDraw = returnAfter = false;
  };
  while (i < n) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(macro[i++])));
    double dx = 0, dy = 0;
    switch (command) {
      case 'U': dy = -number(1); break;
      case 'D': dy = number(1); break;
      case 'L': dx = -number(1); break;
      case 'R': dx = number(1); break;
      case 'E': dx = number(1); dy = -dx; break;
      case 'F': dx = number(1); dy = dx; break;
      case 'G': dy = number(1); dx = -dy; break;
      case 'H': dx = -number(1); dy = dx; break;
      case 'B': noDraw = true; continue;
      case 'N': returnAfter = true; continue;
      case 'C': screen.lastColour = static_cast<int>(number(1)) & 15; continue;
      case 'T':
        skipBlanks();
        if (i < n && std::toupper(static_cast<unsigned char>(macro[i])) == 'A') {
          ++i;
          screen.drawAngle = std::fmod(number(1), 360.0);
        }
        continue;
      case 'M': {
        skipBlanks();
        const bool relative = i < n && (macro[i] == '+' || macro[i] == '-');
        const double mx = number(0);
        skipBlanks();
        if (i >= n || macro[i] != ',') continue;  // no second number: not a move
        ++i;
        const double my = number(0);
        if (relative) {
          dx = mx;
          dy = my;
          turn(dx, dy);
          moveTo(x + dx, y + dy);
        } else {
          moveTo(mx, my);
        }
        continue;
      }
      default:
        continue;  // blanks and anything that is no command
    }
    turn(dx, dy);
    moveTo(x + dx, y + dy);
  }
  screen.lastX = x;
  screen.lastY = y;
  Touched();
}

// The map view: projection, perspective, the cursor and its readout, saved
// views, centring on all stations, range rings, position entry and the mice.
#include "maps/view.h"

#include <algorithm>
#include <cmath>

#include "core/display.h"
#include "core/keys.h"
#include "core/recover.h"
#include "core/screen_modes.h"
#include "core/settings.h"
#include "core/vars.h"
#include "decode/position.h"
#include "link/ports.h"
#include "maps/draw.h"
#include "maps/grid.h"
#include "maps/maplist.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/text.h"
#include "stations/tables.h"

MapView view;

namespace {

constexpr float kPixelAspect = 1.3714286f;  // 48/35: width to height of a main-mode pixel
// Built in two steps because a plain literal starting with a zero byte would end there and give an
// empty string.
const std::string kHomeKey = std::string(1, '\0') + "G";

// The limits leave room for the cursor image, which is put 4 pixels left of and 3 above its point.
// A NaN fails the comparisons and counts as not visible.
bool Visible(double x, double y) {
  return x > 4 && x < 635 && y > 3 && y < 343 * display.vscale;
}

// The cursor image is shown and hidden by exclusive-or puts, so it is put
// only where it can be taken back: on the map page it was drawn on.
int drawnPage = 0;

// On another screen or page cursorDrawn stays set, because the image still stands on the page it
// was put on. The put uses the same unrounded drawnX and drawnY as the drawing one, so both hit
// the same pixels.
void EraseCursor() {
  if (!view.cursorDrawn) return;
  if (keys.screenMode != screens::kMap || screen.drawPage != drawnPage) return;
  PutImage(view.drawnX - 4, view.drawnY - 3, view.cursorImage);
  view.cursorDrawn = false;
}

// Degrees and minutes are cut from the text by position: 3855.00N gives 38 and 55.00N.
void Readout(const PositionText& text) {
  bool metric = cfg.metric;  // the K/m control; the weather keeps its own units
  float r = view.range;
  if (metric) r = view.range > 4 ? std::floor(view.range * 1.87505f) : view.range * 2;
  Locate(1, 1);
  PrintLine(" Rng" + Right("  " + NumText(r), 4) + (metric ? " Kmetrs " : " Nmiles "));
  Locate(2, 1);
  PrintLine(" Lat  " + Left(text.lat, 2) + " " + Right(text.lat, 6));
  Locate(3, 1);
  PrintLine(" Lon " + Left(text.lon, 3) + " " + Right(text.lon, 6));
  Box(0, 0, 123, 3 * display.rowHeight, 12);
  NGR(view.cursorLon, view.cursorLat);
}

// The range the zoom bar gives for the cursor's place along it.
float ZoomFactor(float x) {
  if (x < 224) return 1.0f / 32;
  if (x <= 248) return 1.0f / 16;
  if (x <= 272) return 1.0f / 8;
  if (x <= 296) return 1.0f / 4;
  if (x <= 320) return 1.0f / 2;
  if (x <= 344) return 1;
  if (x <= 368) return 2;
  if (x <= 392) return 4;
  if (x <= 416) return 8;
  if (x <= 440) return 16;
  return 32;
}

// A key the mouse gave waits for the key step like a typed key.
void MouseKey(const std::string& key) {
  if (key.empty()) return;
  if (keys.keyText.empty()) keys.keyText = key;
  else PushKey(key);
}

}  // namespace

void ResetView() {
  view = MapView{};
  drawnPage = 0;
}

void InitViewDefaults() {
  view.tilt3D = false;
  view.zoomBarShown = false;
  view.mouseClicked = false;
  view.cursorDrawn = false;
}

// The entries hold addresses of members of view. ResetView assigns into the same object, so they
// stay valid after a reset.
constexpr VarEntry kViewVars[] = {
    {"viewLat", &view.viewLat},
    {"viewLon", &view.viewLon},
    {"range", &view.range},
    {"cursorLat", &view.cursorLat},
    {"cursorLon", &view.cursorLon},
    {"cursorX", &view.cursorX},
    {"cursorY", &view.cursorY},
    {"cursorPosText", &view.cursorPosText},
    {"readoutPending", &view.readoutPending},
    {"tilt3D", &view.tilt3D},
    {"pixelsPerDegree", &view.pixelsPerDegree},
    {"cosLat", &view.cosLat},
    {"xStretch", &view.xStretch},
    {"cursorStep", &view.cursorStep},
    {"zoomBarShown", &view.zoomBarShown},
    {"savedView1Lat", &view.listView.lat},
    {"savedView1Lon", &view.listView.lon},
    {"savedView1Range", &view.listView.range},
};

void RegisterViewVars() {
  RegisterVars(kViewVars);
}

void RememberHomeView() {
  view.homeView = SavedView{view.viewLat, view.viewLon, view.range};
}

// ---------------------------------------------------------------------------
// Projection

float Xval(float lon) {
  recover.diagText = "in Xval";
  double x = (static_cast<double>(view.viewLon) - lon) * view.pixelsPerDegree * view.xStretch + 320;
  if (!(x > -24000)) x = -24000;  // NaN too
  if (x > 24000) x = 24000;
  return static_cast<float>(x);
}

float Yval(float lat) {
  recover.diagText = "in Yval";
  double y = (static_cast<double>(view.viewLat) - lat) * view.pixelsPerDegree * display.vscale +
             display.centreY;
  // Written as a negated comparison so that a NaN also ends up at the limit.
  if (!(y > -31000)) y = -31000;
  if (y > 31000) y = 31000;
  return static_cast<float>(y);
}

// Squeezes the flat picture towards its lower edge and narrows its far part. With vscale 1 and
// centreY 175, y = 350 stays put and keeps its x, while y = 0 moves to 262.5 and x shrinks to half
// its distance from 320. The column x = 320 never moves.
void Perspective(double& x, double& y) {
  double s = display.vscale;
  double cy = display.centreY;
  // The divisor below shrinks as y grows; the cap holds it at 340 or more when vscale is 1.
  if (y > 360) y = 360;
  double yp = (700 * s * 350 * s / 4) / (700 * s - y) + 175;
  x = 640 - yp * (320 / cy) + (yp - cy) * x / cy;
  y = yp;
}

// Reads cosLat but does not compute it, so cosLat must already match the view latitude. A range
// that is zero, negative or NaN is scaled as 8192.
void ViewScales() {
  float range = view.range > 0 ? view.range : 8192;
  view.pixelsPerDegree = 10000 / range;
  view.xStretch = kPixelAspect * view.cosLat;
  view.cursorStep = view.pixelsPerDegree * display.vscale;
}

void AltitudeScale() {
  PrintAt(21, 74, "   000");
  FilledBox(584, 14, 640, 340, 8);
  PrintAt(3, 74, "ALT(ft)");
  double rh = display.rowHeight;
  // Each step goes 56 pixels up. With a row height of 14 the rows are 21, 17, 13, 9 and 5. Values
  // too wide for the six-digit field are left out: at range 256 the top one, 1,024,000, is not
  // printed.
  for (int i = 0; i <= 4; ++i) {
    double value = i * static_cast<double>(view.range) * 1000;
    if (value < 999999) PrintAt(RoundInt(294 / rh - i * 56 / rh), 74, UsingText("###,###", value));
  }
}

// ---------------------------------------------------------------------------
// Cursor

void PlotCur() {
  // Must come before drawnX and drawnY change, or the old image could no longer be taken back.
  EraseCursor();
  double x = (static_cast<double>(view.viewLon) - view.cursorLon) * view.pixelsPerDegree *
                 view.xStretch + 320;
  double y = (static_cast<double>(view.viewLat) - view.cursorLat) * view.pixelsPerDegree *
                 display.vscale + display.centreY;
  // The flat position is kept, before any tilt; the zoom bar, the click areas and RangeRings work
  // with it.
  view.cursorX = ToSingle(x);
  view.cursorY = ToSingle(y);
  if (Visible(x, y) && keys.screenMode == screens::kMap) {
    if (view.tilt3D) Perspective(x, y);
    view.drawnX = x;
    view.drawnY = y;
    PutImage(x - 4, y - 3, view.cursorImage);
    view.cursorDrawn = true;
    drawnPage = screen.drawPage;
  }
  PositionText text = PositionToText(view.cursorLat, view.cursorLon);
  view.cursorPosText = text.lat + "/" + text.lon;
  // While keys come quickly the readout is only marked pending, so that cursor movement is not
  // held up by text output. Across midnight the difference becomes nearly a whole day, which
  // counts as a pause.
  if (std::fabs(Seconds() - keys.lastKeyTime) > 0.15) {
    Readout(text);
    view.readoutPending = false;
  } else {
    view.readoutPending = true;
  }
}

void ForgetCursor() { view.cursorDrawn = false; }

// Positive dx is right and positive dy is down, so they reduce west longitude and north latitude.
// Before cursorStep has been computed the step comes from the current scale, and 1 is the last
// resort against dividing by zero.
void MoveCursor(int dx, int dy) {
  float step = view.cursorStep > 0 ? view.cursorStep : view.pixelsPerDegree * display.vscale;
  if (!(step > 0)) step = 1;
  view.cursorLat -= dy / step;
  view.cursorLon -= dx / step;
  PlotCur();
}

// ---------------------------------------------------------------------------
// Views

void RecallView(int digit) {
  const SavedView* saved = nullptr;
  if (digit == 1) saved = &view.listView;
  else if (digit == 3 || digit == 5 || digit == 7 || digit == 9) saved = &view.savedViews[(digit - 3) / 2];
  if (saved == nullptr || saved->lat == 0) return;
  view.viewLat = saved->lat;
  view.viewLon = saved->lon;
  view.range = saved->range;
  RedrawMap();
}

void SaveView() {
  std::string answer = AskLine("(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
  // Compared as a number before the cast, so 3.5 or a view 1 answer saves nothing.
  double k = Val(answer);
  if (k == 3 || k == 5 || k == 7 || k == 9)
    view.savedViews[(static_cast<int>(k) - 3) / 2] = SavedView{view.viewLat, view.viewLon, view.range};
}

// Takes homeView without an empty check, so RememberHomeView has to run first.
void GoHome() {
  view.viewLat = view.homeView.lat;
  view.viewLon = view.homeView.lon;
  view.range = view.homeView.range;
  RedrawMap();
}

void CentreOnAll() {
  // The limits start inside out, so the first accepted station sets all four.
  float minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
  bool any = false;
  int last = std::min(tables.positCount, static_cast<int>(tables.positTable.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    // The hemisphere letters count: stations south or east of the zero
    // lines lie there, not in their mirror image.
    Position p = TextToPosition(tables.positTable[i]);
    // A zero latitude or longitude is taken as no position.
    if (p.lat == 0 || p.lon == 0 || !std::isfinite(p.lat) || !std::isfinite(p.lon)) continue;
    if (std::fabs(p.lat) > 90 || std::fabs(p.lon) > 180) continue;
    any = true;
    minLat = std::min(minLat, p.lat);
    maxLat = std::max(maxLat, p.lat);
    minLon = std::min(minLon, p.lon);
    maxLon = std::max(maxLon, p.lon);
  }
  if (any) {
    float h = std::fabs(maxLat - minLat) / 2;
    float w = std::fabs(maxLon - minLon) / 2;
    // The larger need of height and width decides, and the result goes up to the next power of
    // two. Stations from 30 to 40 north and 80 to 100 west give h = 5 and w = 10, so b = 361 and
    // the range is 512. A single station gives b = 1 and range 2.
    float b = 1.3f * h >= w ? 1 + 60 * h : 36 * w + 1;
    view.range = static_cast<float>(std::pow(2.0, std::floor(std::log2(b)) + 1));
    view.viewLat = minLat + h;
    view.viewLon = minLon + w;
  }
  RedrawMap();
}

// The rings have fixed radii of about 49, 98, 147 and 196 pixels, four equal steps whatever the
// range. The cursor line uses cursorX and cursorY, so PlotCur must have run for the current view.
void RangeRings() {
  float cy = display.centreY;
  Circle(320, cy, 10000.0 / 51, 15);
  Circle(320, cy, 10000.0 / 68, 8);
  Circle(320, cy, 10000.0 / 102, 7);
  Circle(320, cy, 10000.0 / 204, 8);
  RangeBearing rb = DistanceBearing(view.viewLat, view.viewLon, view.cursorLat, view.cursorLon);
  // Nautical to statute miles, then to kilometres: 100 becomes 115.08 mi or about 185 km.
  double distance = rb.distance * 1.1508;
  std::string unit = "mi";
  if (cfg.metric) {
    distance *= 1.609;
    unit = "km";
  }
  Locate(4, 1);
  PrintLine(" B/R " + Right("000" + NumField(static_cast<float>(IntPart(rb.bearing))), 3) +
            NumText(static_cast<float>(IntPart(distance))) + " " + unit);
  Box(0, 0, 123, 4 * display.rowHeight, 9);
  Line(320, cy, view.cursorX, view.cursorY, 7, 0x00FF);
  if (view.range >= 1024) {
    // Turns a compass bearing into an angle counted from east, in radians. Bearing 90 gives 0, so
    // the line runs purely in longitude, and dLon is subtracted because east is negative.
    double a = (90 - rb.bearing) / 57.3;
    double dLat = std::sin(a) * (view.range / 4) / 60;
    double dLon = std::cos(a) / (view.cosLat * 60) * (view.range / 4);
    Line(320, cy, Xval(ToSingle(view.viewLon - dLon)), Yval(ToSingle(view.viewLat + dLat)), 14);
  }
}

// Index 0 to 7 holds the latitude, 9 to 17 the longitude, each ending in its hemisphere letter. An
// empty answer keeps that half as it was.
void EnterLatLong(std::string& posText) {
  posText = PadTo(posText, 18);
  for (;;) {
    ShowPrompt("Latitude (" + Left(posText, 8) + ")", 14);
    ClearInputArea();
    std::string answer = InputLine();
    if (!answer.empty()) {
      // The typed text overwrites in place: the text keeps its length.
      auto overwrite = [&](size_t at, const std::string& with) {
        for (size_t i = 0; i < with.size() && at + i < posText.size(); ++i) posText[at + i] = with[i];
      };
      // The zeros go in first so that a short answer leaves no old digits behind: 40 typed over
      // 3855.00N gives 4000.00N, the letter surviving because the zeros stop before it.
      overwrite(0, "0000.00");
      overwrite(0, Upper(answer));
    }
    ShowPrompt("Longitude (" + Mid(posText, 10) + ")", 14);
    ClearInputArea();
    answer = InputLine();
    if (!answer.empty()) {
      auto overwrite = [&](size_t at, const std::string& with) {
        for (size_t i = 0; i < with.size() && at + i < posText.size(); ++i) posText[at + i] = with[i];
      };
      overwrite(9, "00000.00");
      overwrite(9, Upper(answer));
    }
    // A longitude's first digit can only be 0 or 1, which catches a missing leading zero: 77 typed
    // becomes 77000.00 and is asked for again, with the edited text as the new default.
    if (posText.size() == 18 && Val(Mid(posText, 10, 1)) < 2) return;
    ShowPrompt("BAD FORMAT! Pse include leading zeros...", 12);
    if (!cfg.beepsOff) Beep();
    Sleep(2);
  }
}

// ---------------------------------------------------------------------------
// Mice

std::string MouseButton(bool left) {
  view.mouseClicked = true;
  bool onMap = keys.screenMode == screens::kMap;
  if (left) {
    if (view.zoomBarShown) {
      view.zoomBarShown = false;
      // The cursor was moved along the bar to choose, so its x selects the factor, and then it
      // returns to where it stood when the bar opened. Range 512 with x = 300 becomes 256.
      view.range *= ZoomFactor(view.cursorX);
      view.cursorLat = view.zoomLat;
      view.cursorLon = view.zoomLon;
      return kHomeKey;
    }
    if (onMap && view.cursorX < 104 && view.cursorY < 42 * display.vscale) return "P";
    return "\r";
  }
  if (!onMap) return kHomeKey;
  int row = display.bottomRow / 2;
  PrintAt(row, 27, "ZOOM .1 .2 .5  1  2  4  8  16");
  Box(194, 154 * display.vscale, 448, 168 * display.vscale, 14);
  view.zoomLat = view.cursorLat;
  view.zoomLon = view.cursorLon;
  EraseCursor();
  view.zoomBarShown = true;
  return {};
}

void ReadMouse() {
  constexpr int port = kPortSecond;
  // The call after a click throws away what has arrived since, so that leftover packets of that
  // click do not act again.
  if (view.mouseClicked) {
    int waiting = BytesWaiting(port);
    if (waiting > 0) ReadBytes(port, waiting);
    view.mouseClicked = false;
    return;
  }
  std::string key;
  int dx = 0, dy = 0;
  while (BytesWaiting(port) >= 3) {
    std::string b = ReadBytes(port, 1);
    if (b.empty()) break;
    int code = static_cast<unsigned char>(b[0]);
    if (code < 192) continue;  // not the start of a packet
    int v = code - 192;
    // Bit 5 is the left button and bit 4 the right one. Once they are taken off, the low four bits
    // hold the top two bits of y and of x.
    if (v > 31) {
      v -= 32;
      std::string k = MouseButton(true);
      if (!k.empty()) key = k;
    }
    if (v > 15) {
      v -= 16;
      std::string k = MouseButton(false);
      if (!k.empty()) key = k;
    }
    int x = (v & 3) << 6, y = ((v >> 2) & 3) << 6;
    std::string low = ReadBytes(port, 1);
    if (!low.empty() && static_cast<unsigned char>(low[0]) > 127) {
      x |= (static_cast<unsigned char>(low[0]) - 128) & 63;
      std::string high = ReadBytes(port, 1);
      if (!high.empty()) y |= (static_cast<unsigned char>(high[0]) - 128) & 63;
    }
    // The eight bits are a signed number. Bytes 195, 190 and 128 give x = 192 + 62 = 254, which is
    // -2, and y = 0.
    if (x > 127) x -= 256;
    if (y > 127) y -= 256;
    dx = x;
    dy = y;
  }
  // Opening the zoom bar gives no key, so the click flag is tested as well; a call with a click
  // does not move the cursor.
  if (!key.empty() || view.mouseClicked) {
    MouseKey(key);
    return;
  }
  if ((dx != 0 || dy != 0) && keys.screenMode == screens::kMap) MoveCursor(dx, dy);
}

// Pointer moves are worked off until the queue is empty, but a button or wheel event ends the
// call, leaving later events for the next one.
void WindowMouse() {
  MouseEvent e;
  while (TakeMouse(e)) {
    if (e.button == 0) {
      // The cursor follows the pointer: the view pixel under it.
      if (keys.screenMode != screens::kMap) continue;
      double ppd = view.pixelsPerDegree > 0 ? view.pixelsPerDegree : 1;
      double xs = view.xStretch != 0 ? view.xStretch : kPixelAspect;
      // The inverse of the flat projection in PlotCur: a pointer at x = 320 and y = centreY gives
      // the view centre.
      view.cursorLon = ToSingle(view.viewLon - (e.x - 320) / (ppd * xs));
      view.cursorLat = ToSingle(view.viewLat - (e.y - display.centreY) / (ppd * display.vscale));
      PlotCur();
    } else if (e.button == 3 || e.button == 4) {
      // The wheel: up zooms in on the map (PgDn) and pages back in a list.
      bool up = e.button == 3;
      bool onMap = keys.screenMode == screens::kMap;
      MouseKey(ExtKey((up == onMap) ? kKeyPgDn : kKeyPgUp));
      return;
    } else {
      MouseKey(MouseButton(e.button == 1));
      view.mouseClicked = false;  // the window has no bytes to discard
      return;
    }
  }
}

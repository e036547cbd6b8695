// Map view, projection and cursor.
//
// The view is a centre (degrees, latitude north positive, longitude WEST
// positive) and a range: 200 horizontal pixels at the view latitude span
// about `range` statute miles. Everything drawn at a geographic position
// goes through Xval and Yval; the map redraw recomputes pixelsPerDegree,
// cosLat, xStretch and cursorStep from the view.
#pragma once
#include <string>

#include "platform/screen.h"

struct SavedView {
  float lat = 0, lon = 0, range = 0;
};

struct MapView {
  float viewLat = 0, viewLon = 0;   // view centre, degrees (west positive)
  float range = 8192;               // view range
  SavedView listView;               // key 1: the map list's default view
  SavedView savedViews[4];          // keys 3, 5, 7, 9
  SavedView homeView;               // the End key's view
  float pixelsPerDegree = 10000.0f / 8192;
  float cosLat = 1;
  float xStretch = 1.3714286f;      // 48/35 x cosLat: main-mode pixels are not square
  float cursorLat = 0, cursorLon = 0;
  float cursorX = 0, cursorY = 0;   // the cursor's pixel as last computed
  bool readoutPending = false;      // cursor readout to refresh (key step)
  bool tilt3D = false;              // perspective view ("Y")
  float cursorStep = 0;             // pixels per degree of the cursor keys
  std::string cursorPosText;        // cursor position as position text
  // Where the cursor image stands on the screen (after the perspective), so
  // that its exclusive-or put can be taken back; false when none stands.
  bool cursorDrawn = false;
  double drawnX = 0, drawnY = 0;
  // The mouse: the zoom bar is open (and where the cursor was when it
  // opened); the last mouse call reported a click.
  bool zoomBarShown = false;
  float zoomLat = 0, zoomLon = 0;
  bool mouseClicked = false;
  ScreenImage cursorImage;          // the map cursor, put by exclusive-or
};
extern MapView view;

void ResetView();
// The view's own start-up defaults, set after the settings defaults (which
// own the centre, range and saved views) and before the configuration file.
void InitViewDefaults();
void RegisterViewVars();
void RememberHomeView();

// The projection; limited to +-24000 (x) and +-31000 (y).
float Xval(float lon);
float Yval(float lat);
// The perspective tilt, applied after Xval/Yval while tilt3D is on.
void Perspective(double& x, double& y);
// Recomputes pixelsPerDegree, xStretch and cursorStep for the range.
void ViewScales();

// Moves the cursor image to cursorLat/cursorLon and refreshes the readout
// (when the operator paused; otherwise marks it pending).
void PlotCur();
// The redraw puts a new picture under the cursor: nothing to take back.
void ForgetCursor();
void MoveCursor(int dx, int dy);
void RecallView(int digit);
void SaveView();
void GoHome();
void CentreOnAll();
void RangeRings();
// The altitude scale of the perspective view.
void AltitudeScale();
// Edits an 18-character position text on the prompt line.
void EnterLatLong(std::string& posText);

// The serial mouse on the second port: a key it gives goes to the key
// step; motion moves the cursor on the map screen.
void ReadMouse();
// The window's mouse: the pointer at a screen pixel (the cursor follows
// it), a left or right button.
void WindowMouse();
// A mouse button as the serial mouse's buttons act: the key text it gives
// (empty when none). left: the left button, else the right.
std::string MouseButton(bool left);

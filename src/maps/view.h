// Map view, projection and cursor.
#pragma once
#include <string>

struct SavedView {
  float lat = 0, lon = 0, range = 0;
};

struct MapView {
  float viewLat = 0, viewLon = 0;   // view centre, degrees (west positive)
  float range = 8192;               // view range
  SavedView savedViews[4];          // keys 3, 5, 7, 9
  SavedView homeView;               // the End key's view
  float cursorLat = 0, cursorLon = 0;
  bool readoutPending = false;      // cursor readout to refresh (key step)
  bool tilt3D = false;              // perspective view ("Y")
  float cursorStep = 0;             // pixels per degree of the cursor keys
  std::string cursorPosText;        // cursor position as position text
};
extern MapView view;

void ResetView();
// The view's own start-up defaults (start-up step 5, after the settings
// defaults, which own the centre, range and saved views).
void InitViewDefaults();
void RegisterViewVars();
void RememberHomeView();
void GoHome();
void PlotCur();
void ReadMouse();
void MoveCursor(int dx, int dy);
void RecallView(int digit);
float Xval(float lon);
float Yval(float lat);
void SaveView();
void CentreOnAll();
void RangeRings();
// Edits an 18-character position text on the prompt line.
void EnterLatLong(std::string& posText);

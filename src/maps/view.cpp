#include "maps/view.h"

#include "core/vars.h"

MapView view;

void ResetView() { view = MapView{}; }
void InitViewDefaults() { view.tilt3D = false; }
void RegisterViewVars() {
  RegisterVar("viewLat", &view.viewLat);
  RegisterVar("viewLon", &view.viewLon);
  RegisterVar("range", &view.range);
  RegisterVar("cursorLat", &view.cursorLat);
  RegisterVar("cursorLon", &view.cursorLon);
  RegisterVar("readoutPending", &view.readoutPending);
}
// The map Parts fill these in.
void RememberHomeView() {
  view.homeView = SavedView{view.viewLat, view.viewLon, view.range};
}
void GoHome() {}
void PlotCur() {}
void ReadMouse() {}
void MoveCursor(int, int) {}
void RecallView(int) {}
float Xval(float) { return 0; }
float Yval(float) { return 0; }
void SaveView() {}
void CentreOnAll() {}
void RangeRings() {}
void EnterLatLong(std::string&) {}

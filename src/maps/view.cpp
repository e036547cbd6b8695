#include "maps/view.h"

#include "core/vars.h"

MapView view;

void ResetView() { view = MapView{}; }
void InitViewDefaults() { view.tilt3D = false; }
constexpr VarEntry kViewVars[] = {
    {"viewLat", &view.viewLat},
    {"viewLon", &view.viewLon},
    {"range", &view.range},
    {"cursorLat", &view.cursorLat},
    {"cursorLon", &view.cursorLon},
    {"readoutPending", &view.readoutPending},
};

void RegisterViewVars() {
  RegisterVars(kViewVars);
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

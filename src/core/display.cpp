#include "core/display.h"

#include "core/vars.h"

DisplayGeometry display;

void ResetDisplayGeometry() { display = DisplayGeometry{}; }

constexpr VarEntry kDisplayVars[] = {
    {"displayKind", &display.displayKind}, {"screenRows", &display.screenRows},
    {"bottomRow", &display.bottomRow},     {"twoPages", &display.twoPages},
    {"shownPage", &display.shownPage},     {"monoFallback", &display.monoFallback},
    {"centreY", &display.centreY},         {"vscale", &display.vscale},
    {"rowHeight", &display.rowHeight},
};

void RegisterDisplayVars() { RegisterVars(kDisplayVars); }

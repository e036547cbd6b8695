/*
 * Holds the display geometry and the pixel edges of the framed text rows, and clears the screen. A
 * caller first stores bottomRow and rowHeight in display, then calls ApplyRowLayout, which derives
 * the layout values from those two and switches the text rows to match.
 */
#include "core/display.h"

#include "core/vars.h"
#include "platform/screen.h"

DisplayGeometry display;
RowLayout layout;

// Assigning in place keeps the addresses in kDisplayVars valid. The layout values stay as they
// were until ApplyRowLayout runs.
void ResetDisplayGeometry() { display = DisplayGeometry{}; }

constexpr VarEntry kDisplayVars[] = {
    {"displayKind", &display.displayKind}, {"screenRows", &display.screenRows},
    {"bottomRow", &display.bottomRow},     {"twoPages", &display.twoPages},
    {"shownPage", &display.shownPage},     {"monoFallback", &display.monoFallback},
    {"centreY", &display.centreY},         {"vscale", &display.vscale},
    {"rowHeight", &display.rowHeight},
    {"layoutTop1", &layout.topEdge[1]},
    {"layoutTop2", &layout.topEdge[2]},
    {"layoutTop3", &layout.topEdge[3]},
    {"layoutTop4", &layout.topEdge[4]},
    {"layoutTop5", &layout.topEdge[5]},
    {"layoutAboveInput7", &layout.aboveInput7},
    {"layoutAboveInput6", &layout.aboveInput6},
    {"layoutAboveInput4", &layout.aboveInput4},
    {"layoutInputTop", &layout.inputTop},
    {"layoutPromptTop", &layout.promptTop},
    {"layoutMenuTop", &layout.menuTop},
    {"layoutPromptFrameBottom", &layout.promptFrameBottom},
    {"layoutMenuFrameBottom", &layout.menuFrameBottom},
};

void RegisterDisplayVars() { RegisterVars(kDisplayVars); }

void ApplyRowLayout() {
  float rh = display.rowHeight;
  int bottom = display.bottomRow;
  for (int k = 0; k <= 5; ++k) layout.topEdge[k] = rh * static_cast<float>(k);
  layout.aboveInput7 = rh * static_cast<float>(bottom - 7);
  layout.aboveInput6 = rh * static_cast<float>(bottom - 6);
  layout.aboveInput4 = rh * static_cast<float>(bottom - 4);
  // With 25 rows of 14 pixels: inputTop 14 * 22 = 308, promptTop 322, menuTop 336, menuFrameBottom
  // 349.
  layout.inputTop = rh * static_cast<float>(bottom - 3);
  layout.promptTop = rh * static_cast<float>(bottom - 2);
  layout.menuTop = rh * static_cast<float>(bottom - 1);
  layout.promptFrameBottom = layout.menuTop - 1;
  layout.menuFrameBottom = rh * static_cast<float>(bottom) - 1;
  SetRows(bottom);
  // Changing the rows resets the palette.
  if (display.displayKind == "VGA") SetPalette(6, 6);
  PrintAt(15, 10,
          bottom == 43 ? "HIGH RESOLUTION 43 LINE MODE.  Hit any TRAQ command to continue..."
                       : "LOW res 25 line mode.  Hit any TRAQ command to continue...");
}

void ClearScreen() {
  if (display.twoPages == 1) {
    // Page 0 is cleared while the page shown so far stays in view, and is then shown. A map drawn
    // on page 1 survives this, which ShowMapPage relies on to bring it back without redrawing.
    SetPages(0, display.shownPage);
    display.shownPage = 0;
  }
  ClearPage();
  if (display.twoPages == 1) SetPages(0, 0);
}

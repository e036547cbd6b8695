// Symbol set and symbol drawing.
//
// Every station, object and weather report carries one printable character
// as its symbol. DrawSymbol draws it anchored at a screen point: buildings,
// vehicles and pictograms are drawing macros, circles, boxes and fills
// relative to the anchor, so a symbol looks the same wherever it stands.
// Everything is drawn through the screen's clipping primitives, so an anchor
// far off the page costs nothing and writes nothing.
#pragma once
#include <string>
#include <string_view>

// The drawing macros inside symbols: the digits 0-9 (0-9), the plus sign
// (10), the letters A-J (11-20) and the diagonal cross (21). The letters and
// digits set colour 0 themselves: they are drawn black inside their disc or
// box.
inline constexpr const char* kGlyphs[22] = {
    "c0bm-3,-2er3fd3gl3hu2",        "c0u3ged5rl2",
    "c0bm-3,-2er3fgm-4,2dr5",       "c0bm-3,-2er3fglrfdgl3h",
    "c0bm+1,-3g5r6bm-1,-2d3",       "c0bm+2,-3l5d2r4fdgl3h",
    "c0bm+2,-2hl3gd3fr3eu1hl3",     "c0bm-2,-2ur5g4d",
    "c0bul2her3fgl3gdfr3euh",       "c0bm-3,1fr3eu3hl3gfr4",
    "nl4nr4nu4nd4",                 "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",
    "c0bm-3,+2u5r3fgl3r3fdgl3",     "c0bm+1,-2hl2gd3fr2e",
    "c0bm-3,+1u4r3fd3gl3",          "c0bm+1,-3l4d5r4bm-1,-3l2",
    "c0bm+1,-3l4d5u2r3",            "c0bm+1,-2hl2gd3fr2eul",
    "c0bm+1,-3d5u3l4u2d5",          "c0bm-1,0u3rl2rd5rl2r",
    "c0bm+1,-3l2r2ld5l3hu",         "ne4nf4ng4nh4",
};

// The symbol classes of the display filters: the first 27 characters (up
// to and including "^") are the mobile symbols, the other 16 the weather
// symbols.
inline constexpr std::string_view kSymbolClasses = "'=>abvfjksABCDEFGHIJOPSUXY^$(*:<@QT_egptw{W";
constexpr int kMobileClassEnd = 27;

// Draws symbol sym anchored at (x, y) in colour. The course (degrees) turns
// the aircraft; for the area symbol "l" colour carries 10 x colour + shape,
// (speed, course) is the second screen point and width the half-width of a
// corridor along the line between the points.
void DrawSymbol(char sym, double course, double speed, double x, double y, int colour,
                double width = 0);
// The weather pictograms that replace some letters while useWxSymbols is on;
// the drawing position stands at the anchor.
void DrawWxSymbol(char sym, double x, double y, int colour);
// The colour of the map-scaled symbols ("?", "q", "c"): red while the text
// is tinted (dark on white), else the symbol's own colour.
int Accent(int colour);

// The symbol picker: menus by meaning, returning the chosen character, or
// an empty text when nothing was chosen.
std::string SymbolMenu();
// HELPs "Symbols": every symbol in code order on one screen.
void ShowSymbolChart();
// Whether sym belongs to a selection of SHOW JUST: "DoM" the mobile
// symbols, "DoW" the weather symbols, one character that symbol alone.
// "DoL" selects by age, not by symbol, and so matches none here.
bool SymbolFilter(char sym, std::string_view selection);

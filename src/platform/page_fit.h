// Where the window shows the page. Nearest-pixel scaling by a factor that
// is not whole drops or doubles single rows and columns of the glyphs, and
// a call sign can then misread ("DEMO" as "DENO" at 700x400). So each axis
// is scaled by a whole factor, and the rest of the window is black.
#pragma once

struct PageFit {
  int x = 0, y = 0, w = 0, h = 0;  // the page's place in the output
  int kx = 0, ky = 0;              // the whole factors; 0 when it cannot fit
};

// The place of a pageW x pageH page (shown on a 4:3 display) in an
// outW x outH output: the largest whole horizontal factor that fits, the
// whole vertical factor nearest to the one that keeps 4:3 within what fits,
// centred. When not even factor 1 fits (a window smaller than the page),
// the page is fitted at 4:3 as well as it goes (kx = ky = 0).
PageFit FitPage(int outW, int outH, int pageW, int pageH);

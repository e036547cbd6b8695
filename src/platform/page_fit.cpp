/*
 * Divides output by page size for whole factors, or falls back to a 4:3 rectangle, and centres
 * either result.
 */
#include "platform/page_fit.h"

#include <algorithm>
#include <cmath>

PageFit FitPage(int outW, int outH, int pageW, int pageH) {
  PageFit f;
  if (outW <= 0 || outH <= 0 || pageW <= 0 || pageH <= 0) return f;
  int kx = outW / pageW, kyFit = outH / pageH;
  if (kx >= 1 && kyFit >= 1) {
    // 4:3 wants pageW * 3/4 output rows per page width.
    double ideal = kx * (pageW * 0.75) / pageH;
    f.kx = kx;
    // 1920x1080 with a 640x350 page: ideal 4.11 rounds to 4, cut to kyFit 3, giving 1920x1050 at y
    // 15.
    f.ky = std::clamp(static_cast<int>(std::lround(ideal)), 1, kyFit);
    f.w = pageW * f.kx;
    f.h = pageH * f.ky;
  } else {
    f.w = std::min(outW, outH * 4 / 3);
    f.h = std::min(outH, outW * 3 / 4);
  }
  f.x = (outW - f.w) / 2;
  f.y = (outH - f.h) / 2;
  return f;
}

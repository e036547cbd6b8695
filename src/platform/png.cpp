// The shown page as a PNG picture (the screen-shot of the headless script
// and of the window).
//
// The page holds palette attributes, so the picture is written as they are:
// an 8-bit palette image of the 16 colours, rows unfiltered (filters gain
// nothing on palette indices) and the fastest compression. Nothing is
// converted to RGB first, and a screen of few colours compresses in a
// fraction of the time.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/screen.h"

namespace {

// Writes the rows to an open file; false when libpng reports a failure
// (a full disk). Kept apart so that nothing with a destructor lives between
// the jump point and libpng.
bool WriteRows(std::FILE* file, png_bytep* rows, int w, int h, const png_color* colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path) {
  SettleScreen();
  const auto& page = screen.pages[screen.showPage];
  const int w = kScreenWidth, h = screen.height;
  if (page.size() < static_cast<size_t>(w) * h) return false;
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = PaletteRgb(screen.palette[i]);
    colours[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
  }
  // An attribute past 15 would index past the palette: only its low bits
  // are the colour, as on the display.
  std::vector<uint8_t> pixels(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(w) * h);
  for (uint8_t& p : pixels) p &= 15;
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, rows.data(), w, h, colours);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}

// The shown page as a PNG picture (the screen-shot of the headless script
// and of the window).
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/screen.h"

bool WritePng(const std::string& path) {
  const auto& page = screen.pages[screen.showPage];
  const int w = kScreenWidth, h = screen.height;
  if (page.size() < static_cast<size_t>(w) * h) return false;
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i) rgb[i] = PaletteRgb(screen.palette[i]);
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
  uint8_t* out = pixels.data();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    const uint32_t c = rgb[page[i] & 15];
    *out++ = static_cast<uint8_t>(c >> 16);
    *out++ = static_cast<uint8_t>(c >> 8);
    *out++ = static_cast<uint8_t>(c);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGB;
  // The simplified interface reports every failure (unwritable path, full
  // disk) by its result instead of a long jump.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

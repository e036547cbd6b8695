// traq-pngstat FILE: prints the width, the height and the number of pixels
// that are not black of a PNG picture; exit code 1 when it cannot be read.
// The window smoke test uses it to see that the window showed something.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: traq-pngstat FILE.png\n");
    return 2;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "traq-pngstat: cannot read %s: %s\n", argv[1], image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "traq-pngstat: cannot decode %s: %s\n", argv[1], image.message);
    png_image_free(&image);
    return 1;
  }
  long lit = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    if (pixels[i] | pixels[i + 1] | pixels[i + 2]) ++lit;
  std::printf("%u %u %ld\n", image.width, image.height, lit);
  return 0;
}

// Placeholder: writes an empty glyph table.
#include <cstdio>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* f = std::fopen(argv[2], "w");
  if (!f) return 1;
  std::fputs("unsigned char kFont14[256*14] = {0};\nunsigned char kFont8[256*8] = {0};\n", f);
  std::fclose(f);
  return 0;
}

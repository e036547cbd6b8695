// traq-fontgen FONTDIR OUTPUT.cpp
//
// Build-time converter: reads PSF1/PSF2 console fonts (Debian's
// console-setup-linux, gzip-compressed) with their Unicode tables and writes
// the text-cell glyph tables kFont14 (8x14) and kFont8 (8x8) for the 256 codes
// of code page 437. Each code is looked up by Unicode code point in a list of
// fonts in order of preference; a glyph no font has stays blank.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> glyphs;          // rowBytes * height bytes per glyph
  int rowBytes = 1;
  // Code point -> glyph index and whether the code point is the glyph's own
  // (listed first) rather than one it merely stands in for (a single line
  // for a double one, an arrow for a triangle).
  std::map<uint32_t, std::pair<int, bool>> byCodePoint;
};

bool ReadGz(const std::string& path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  bool ok = n == 0;
  gzclose(f);
  return ok && !out.empty();
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// PSF1: 4-byte header, 256 or 512 glyphs of 8 x height, then (optionally) for
// each glyph 16-bit code points ending in 0xFFFF; 0xFFFE starts combining
// sequences, which are of no use for single cells.
bool ParsePsf1(const std::vector<uint8_t>& d, Font& font) {
  int mode = d[2], height = d[3];
  int count = (mode & 1) ? 512 : 256;
  size_t glyphBytes = static_cast<size_t>(count) * height;
  if (height <= 0 || d.size() < 4 + glyphBytes) return false;
  font.width = 8;
  font.height = height;
  font.rowBytes = 1;
  font.glyphs.assign(d.begin() + 4, d.begin() + 4 + glyphBytes);
  if (!(mode & 2)) {
    for (int i = 0; i < count; ++i) font.byCodePoint.emplace(i, std::make_pair(i, true));
    return true;
  }
  size_t at = 4 + glyphBytes;
  for (int glyph = 0; glyph < count && at + 1 < d.size(); ++glyph) {
    bool inSequence = false, first = true;
    while (at + 1 < d.size()) {
      uint32_t cp = d[at] | d[at + 1] << 8;
      at += 2;
      if (cp == 0xFFFF) break;
      if (cp == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        font.byCodePoint.emplace(cp, std::make_pair(glyph, first));
        first = false;
      }
    }
  }
  return true;
}

// One UTF-8 code point from d[at..end); 0xFFFFFFFF when malformed.
uint32_t Utf8(const std::vector<uint8_t>& d, size_t& at, size_t end) {
  uint8_t c = d[at++];
  int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) return 0xFFFFFFFF;
  uint32_t cp = more == 0 ? c : c & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if (at >= end || (d[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = cp << 6 | (d[at++] & 0x3F);
  }
  return cp;
}

// PSF2: 32-byte header with sizes, glyphs, then UTF-8 code points per glyph
// ending in 0xFF; 0xFE starts combining sequences.
bool ParsePsf2(const std::vector<uint8_t>& d, Font& font) {
  if (d.size() < 32) return false;
  uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16);
  uint32_t charSize = Le32(d, 20), height = Le32(d, 24), width = Le32(d, 28);
  if (width == 0 || height == 0 || width > 64 || height > 64 || count > 65536) return false;
  font.rowBytes = static_cast<int>((width + 7) / 8);
  if (charSize != static_cast<uint32_t>(font.rowBytes) * height) return false;
  size_t glyphBytes = static_cast<size_t>(count) * charSize;
  if (headerSize > d.size() || d.size() - headerSize < glyphBytes) return false;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyphs.assign(d.begin() + headerSize, d.begin() + headerSize + glyphBytes);
  if (!(flags & 1)) {
    for (uint32_t i = 0; i < count; ++i) {
      font.byCodePoint.emplace(i, std::make_pair(static_cast<int>(i), true));
    }
    return true;
  }
  size_t at = headerSize + glyphBytes;
  for (uint32_t glyph = 0; glyph < count && at < d.size(); ++glyph) {
    bool inSequence = false, first = true;
    while (at < d.size()) {
      if (d[at] == 0xFF) { ++at; break; }
      if (d[at] == 0xFE) { inSequence = true; ++at; continue; }
      uint32_t cp = Utf8(d, at, d.size());
      if (!inSequence && cp != 0xFFFFFFFF) {
        font.byCodePoint.emplace(cp, std::make_pair(static_cast<int>(glyph), first));
        first = false;
      }
    }
  }
  return true;
}

bool LoadFont(const std::string& dir, const std::string& name, Font& font) {
  std::vector<uint8_t> d;
  if (!ReadGz(dir + "/" + name + ".psf.gz", d) || d.size() < 4) return false;
  font.name = name;
  if (d[0] == 0x36 && d[1] == 0x04) return ParsePsf1(d, font);
  if (d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) return ParsePsf2(d, font);
  return false;
}

// Code points that stand in for a CP437 character a font lacks (the same
// shape under another name, e.g. German sharp s drawn as Greek beta).
std::vector<uint32_t> Candidates(uint32_t cp) {
  switch (cp) {
    case 0x00DF: return {cp, 0x03B2};
    case 0x00B5: return {cp, 0x03BC};
    case 0x03A9: return {cp, 0x2126};
    case 0x03A3: return {cp, 0x2211};
    case 0x03B5: return {cp, 0x2208};
    case 0x03C6: return {cp, 0x03D5, 0x2205, 0x00F8};
    case 0x2219: return {cp, 0x00B7, 0x2022};
    case 0x00A0: return {cp, 0x0020};
    case 0x25BA: return {cp, 0x25B8, 0x25B6};
    case 0x25C4: return {cp, 0x25C2, 0x25C0};
    default: return {cp};
  }
}

// Glyphs of the Debian fonts that show another character: the plain 8x14
// VGA fonts draw superscript n as a copyright sign.
bool KnownDefect(const std::string& font, uint32_t cp) {
  const std::string vga14 = "-VGA14";
  const bool plainVga14 = font.size() > vga14.size() &&
                          font.compare(font.size() - vga14.size(), vga14.size(), vga14) == 0 &&
                          font.find("Terminus") == std::string::npos;
  return plainVga14 && cp == 0x207F;
}

// Glyph rows for all 256 codes at the given size: the first font whose own
// glyph it is, else the first stand-in. `exact` marks codes drawn with their
// own glyph. False when no font of that size could be read.
bool BuildTable(const std::string& dir, const std::vector<std::string>& names, int height,
                std::vector<uint8_t>& table, std::vector<bool>& have, std::vector<bool>& exact,
                std::string& used) {
  std::vector<Font> fonts;
  for (const auto& name : names) {
    Font font;
    if (LoadFont(dir, name, font) && font.width == 8 && font.height == height) {
      fonts.push_back(std::move(font));
    }
  }
  if (fonts.empty()) return false;
  table.assign(256 * height, 0);
  std::vector<bool> usedFont(fonts.size(), false);
  have.assign(256, false);
  exact.assign(256, false);
  for (int code = 0; code < 256; ++code) {
    bool found = false;
    // Pass 0 takes only a font's own glyphs, pass 1 also stand-ins.
    for (int pass = 0; pass < 2 && !found; ++pass) {
      for (uint32_t cp : Candidates(kCp437Unicode[code])) {
        for (size_t f = 0; f < fonts.size() && !found; ++f) {
          auto it = fonts[f].byCodePoint.find(cp);
          if (it == fonts[f].byCodePoint.end()) continue;
          if (pass == 0 && !it->second.second) continue;
          if (KnownDefect(fonts[f].name, cp)) continue;
          const uint8_t* g = &fonts[f].glyphs[static_cast<size_t>(it->second.first) * height];
          // Some fonts list a character but leave its glyph empty: look further.
          const bool blank = std::all_of(g, g + height, [](uint8_t row) { return row == 0; });
          if (blank && cp != 0x20 && cp != 0xA0) continue;
          for (int row = 0; row < height; ++row) table[code * height + row] = g[row];
          usedFont[f] = true;
          found = true;
          exact[code] = pass == 0 && cp == kCp437Unicode[code];
        }
        if (found) break;
      }
    }
    have[code] = found;
  }
  for (size_t f = 0; f < fonts.size(); ++f) {
    if (usedFont[f]) used += (used.empty() ? "" : ", ") + fonts[f].name;
  }
  return true;
}

// The 8-line fonts lack a few maths signs that the 14-line ones have. A sign
// no taller than 8 rows is copied whole, moved up in proportion; a taller one
// is squeezed (each target row is the OR of the source rows it covers).
void Shrink14To8(const std::vector<uint8_t>& table14, std::vector<uint8_t>& table8, int code) {
  const uint8_t* src = &table14[code * 14];
  uint8_t* dst = &table8[code * 8];
  int top = 0, bottom = 13;
  while (top < 14 && src[top] == 0) ++top;
  while (bottom >= 0 && src[bottom] == 0) --bottom;
  for (int row = 0; row < 8; ++row) dst[row] = 0;
  if (top > bottom) return;
  int rows = bottom - top + 1;
  if (rows <= 8) {
    int start = std::min((top * 8 + 7) / 14, 8 - rows);
    for (int row = 0; row < rows; ++row) dst[start + row] = src[top + row];
    return;
  }
  for (int row = 0; row < 8; ++row) {
    for (int s = row * 14 / 8; s < ((row + 1) * 14 + 7) / 8 && s < 14; ++s) dst[row] |= src[s];
  }
}

void ReportMissing(const std::vector<bool>& have, int height) {
  for (int code = 0; code < 256; ++code) {
    if (!have[code]) {
      std::fprintf(stderr, "traq-fontgen: no %d-line glyph for code %d (U+%04X); left blank\n",
                   height, code, kCp437Unicode[code]);
    }
  }
}

void WriteTable(FILE* out, const char* name, const std::vector<uint8_t>& table, int height) {
  std::fprintf(out, "extern const uint8_t %s[256 * %d] = {\n", name, height);
  for (int code = 0; code < 256; ++code) {
    std::fprintf(out, " ");
    for (int row = 0; row < height; ++row) std::fprintf(out, " 0x%02X,", table[code * height + row]);
    std::fprintf(out, "  // %d\n", code);
  }
  std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: traq-fontgen FONTDIR OUTPUT.cpp\n");
    return 2;
  }
  std::string dir = argv[1];
  // VGA-style fonts first: they carry the full PC set (box drawing, blocks,
  // Greek and maths symbols); the others fill what those lack.
  const std::vector<std::string> fonts14 = {"Uni2-VGA14", "Uni1-VGA14", "Lat15-VGA14",
                                            "FullGreek-VGA14", "Lat2-VGA14", "Lat7-VGA14",
                                            "Lat38-VGA14", "FullCyrSlav-VGA14", "Hebrew-VGA14",
                                            "Uni2-TerminusBoldVGA14", "Uni3-TerminusBoldVGA14",
                                            "Ethiopian-Goha14"};
  const std::vector<std::string> fonts8 = {"Uni2-VGA8", "Uni1-VGA8", "Lat15-VGA8",
                                           "FullGreek-VGA8", "Lat2-VGA8", "Lat7-VGA8",
                                           "Lat38-VGA8", "FullCyrSlav-VGA8", "Hebrew-VGA8"};
  std::vector<uint8_t> table14, table8;
  std::vector<bool> have14, have8, exact14, exact8;
  std::string used14, used8;
  if (!BuildTable(dir, fonts14, 14, table14, have14, exact14, used14) ||
      !BuildTable(dir, fonts8, 8, table8, have8, exact8, used8)) {
    std::fprintf(stderr,
                 "traq-fontgen: no usable 8x14 and 8x8 PSF console fonts (Uni2-VGA14.psf.gz, "
                 "Uni2-VGA8.psf.gz, ...) in %s\n"
                 "traq-fontgen: install Debian's console-setup-linux package or set "
                 "TRAQ_FONT_DIR to a directory holding them\n",
                 dir.c_str());
    return 1;
  }
  for (int code = 0; code < 256; ++code) {
    // A true 14-line glyph beats a stand-in (an arrow for a triangle) at 8.
    if ((!have8[code] && have14[code]) || (!exact8[code] && exact14[code])) {
      Shrink14To8(table14, table8, code);
      have8[code] = true;
    }
  }
  // The Greek block (alpha to epsilon, 0xE0-0xEF) of Debian's 8-line VGA
  // fonts holds copies of other glyphs (Gamma is a box-drawing tee, pi a
  // triple bar): shrink the 14-line letters instead.
  for (int code = 0xE0; code <= 0xEF; ++code) {
    if (have14[code]) {
      Shrink14To8(table14, table8, code);
      have8[code] = true;
    }
  }
  ReportMissing(have14, 14);
  ReportMissing(have8, 8);
  std::string tmp = std::string(argv[2]) + ".tmp";
  FILE* out = std::fopen(tmp.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "traq-fontgen: cannot write %s\n", tmp.c_str());
    return 1;
  }
  std::fprintf(out, "// Generated by traq-fontgen; do not edit.\n");
  std::fprintf(out, "// 8x14 glyphs from %s; 8x8 glyphs from %s.\n", used14.c_str(), used8.c_str());
  std::fprintf(out, "#include \"platform/screen.h\"\n\n");
  WriteTable(out, "kFont14", table14, 14);
  std::fprintf(out, "\n");
  WriteTable(out, "kFont8", table8, 8);
  bool ok = std::fclose(out) == 0;
  if (!ok || std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "traq-fontgen: cannot write %s\n", argv[2]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}

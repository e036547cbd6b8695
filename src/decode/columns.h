// Column access for received text: 1-based, never outside the text.
#pragma once
#include <string_view>

// The character at a column, or '\0' outside the text (no received byte
// compares equal to a wanted printable character there).
inline char CharAt(std::string_view text, int col) {
  return col >= 1 && col <= static_cast<int>(text.size()) ? text[static_cast<size_t>(col - 1)] : '\0';
}
inline int Len(std::string_view text) { return static_cast<int>(text.size()); }
// The character code 0..255 (received bytes above 127 are not negative).
inline int Code(char c) { return static_cast<unsigned char>(c); }
// True when columns col.. of text begin with want (false when they run out).
inline bool HasAt(std::string_view text, int col, std::string_view want) {
  if (col < 1 || static_cast<size_t>(col - 1) + want.size() > text.size()) return false;
  return text.compare(static_cast<size_t>(col - 1), want.size(), want) == 0;
}
inline bool StartsWith(std::string_view text, std::string_view want) { return HasAt(text, 1, want); }
inline char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

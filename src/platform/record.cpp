/*
 * Keeps the text in a blank-filled string sized at construction, which the writers overwrite in
 * place. Column col is index col - 1, and columns outside the record are cut off or ignored, not
 * reported. PutField pads its text to the field and leaves the clipping to Put.
 */
#include "platform/record.h"

// The blanks must exist first, since Assign fills only the size it finds; a negative length gives
// an empty record.
Record::Record(int length, std::string_view text) : text_(length > 0 ? length : 0, ' ') { Assign(text); }

std::string Record::Trimmed() const {
  size_t end = text_.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text_.substr(0, end + 1);
}

bool Record::IsEmpty() const { return text_.find_first_not_of(' ') == std::string::npos; }

char Record::At(int col) const {
  if (col < 1 || col > Length()) return ' ';
  return text_[col - 1];
}

std::string Record::Mid(int col, int len) const {
  // Only -1 means "to the end"; other negative lengths give nothing.
  if (len == 0 || (len < 0 && len != -1)) return {};
  if (col < 1) {
    // Columns before the first count against the length; what is left may
    // be nothing (and must not turn into -1, "to the end").
    if (len > 0) {
      // Mid(-1, 4) asks for columns -1 to 2: left = 4 - 1 - 1 = 2, so columns 1 and 2 remain.
      long left = static_cast<long>(len) + col - 1;
      if (left <= 0) return {};
      len = static_cast<int>(left);
    }
    col = 1;
  }
  if (col > Length()) return {};
  size_t start = static_cast<size_t>(col - 1);
  return len < 0 ? text_.substr(start) : text_.substr(start, static_cast<size_t>(len));
}

void Record::Assign(std::string_view text) {
  size_t n = text.size() < text_.size() ? text.size() : text_.size();
  text_.replace(0, n, text.substr(0, n));
  for (size_t i = n; i < text_.size(); ++i) text_[i] = ' ';
}

void Record::Put(int col, std::string_view text) {
  if (col < 1) {
    // Put(-1, "ABCD") skips 2 characters and writes "CD" from column 1.
    size_t skip = static_cast<size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  if (col > Length()) return;
  size_t start = static_cast<size_t>(col - 1);
  size_t n = text.size() < text_.size() - start ? text.size() : text_.size() - start;
  text_.replace(start, n, text.substr(0, n));
}

void Record::PutField(int col, int len, std::string_view text) {
  if (len <= 0) return;
  // Starting from blanks means a shorter text leaves nothing of the old field behind.
  std::string field(static_cast<size_t>(len), ' ');
  field.replace(0, text.size() < field.size() ? text.size() : field.size(),
                text.substr(0, text.size() < field.size() ? text.size() : field.size()));
  Put(col, field);
}

void Record::PutChar(int col, char c) {
  if (col >= 1 && col <= Length()) text_[col - 1] = c;
}

void Record::Clear() { text_.assign(text_.size(), ' '); }

// A fixed-length text record addressed by column from 1.
//
// Station tables, list lines and file records are plain text laid out in
// fixed columns. A record is always exactly its length: text stored into it
// is cut at the end or padded with blanks.
#pragma once
#include <string>
#include <string_view>

// One field of a fixed-column layout: its first column (from 1) and its
// length. Each record kind names its fields once (stations/*_record.h).
struct Field {
  int col, len;
  constexpr int End() const { return col + len - 1; }  // the last column
  constexpr int Next() const { return col + len; }     // the column after it
  constexpr bool operator==(const Field&) const = default;
};

class Record {
 public:
  Record() = default;
  explicit Record(int length, std::string_view text = {});

  int Length() const { return static_cast<int>(text_.size()); }
  const std::string& Text() const { return text_; }
  // The text with trailing blanks removed.
  std::string Trimmed() const;
  bool IsEmpty() const;  // all blanks

  // Character at a column; a blank outside the record.
  char At(int col) const;
  // Characters from col, len of them (cut to what exists); len -1 = to the end.
  std::string Mid(int col, int len = -1) const;
  // The same by field: its first character, or its columns.
  char At(Field f) const { return At(f.col); }
  std::string Mid(Field f) const { return Mid(f.col, f.len); }

  // Replace the whole record (padded or cut to the length).
  void Assign(std::string_view text);
  // Overwrite from col with text, never past the end (the length stays).
  void Put(int col, std::string_view text);
  // Overwrite columns col..col+len-1 with text padded or cut to len.
  void PutField(int col, int len, std::string_view text);
  void PutField(Field f, std::string_view text) { PutField(f.col, f.len, text); }
  void PutChar(Field f, char c) { PutChar(f.col, c); }
  void PutChar(int col, char c);
  void Clear();  // all blanks

  bool operator==(const Record& other) const = default;

 private:
  std::string text_;
};

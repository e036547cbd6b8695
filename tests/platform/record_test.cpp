#include "platform/record.h"

#include <gtest/gtest.h>

TEST(Record, KeepsItsLengthAndAddressesColumnsFromOne) {
  Record r(10, "ABC");
  EXPECT_EQ(r.Text(), "ABC       ");
  r.Put(9, "XYZ");  // never grows past the end
  EXPECT_EQ(r.Text(), "ABC     XY");
  r.PutField(2, 3, "q");
  EXPECT_EQ(r.Text(), "Aq      XY");
  EXPECT_EQ(r.Mid(9), "XY");
  EXPECT_EQ(r.Mid(9, 5), "XY");
  EXPECT_EQ(r.Mid(11, 2), "");
  EXPECT_EQ(r.Mid(0, 2), "A");
  EXPECT_EQ(r.At(0), ' ');
  EXPECT_EQ(r.At(11), ' ');
  r.Assign("0123456789ABC");
  EXPECT_EQ(r.Text(), "0123456789");
  r.Put(-1, "abc");
  EXPECT_EQ(r.Text(), "c123456789");
  EXPECT_EQ(Record(5, "ab").Trimmed(), "ab");
  EXPECT_TRUE(Record(4).IsEmpty());
}

// Columns before the first count against the length, and a length that is
// used up there gives nothing, never the whole record.
TEST(Record, MidBeforeTheFirstColumn) {
  const Record r(6, "ABCDEF");
  struct Case {
    int col, len;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, ""},   {0, 1, ""},      {-1, 1, ""},   {-1, 2, ""},  {-1, 3, "A"},
      {0, 3, "AB"}, {-5, 100, "ABCDEF"}, {0, -1, "ABCDEF"}, {3, -1, "CDEF"},
      {2, -2, ""},  {6, 1, "F"},     {7, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(r.Mid(c.col, c.len), c.text) << c.col << "," << c.len;
}

#include "df/phg.h"

#include "platform/text.h"
#include "stations/posit_record.h"

namespace {

float FieldValue(const std::string& text) {
  if (text.find('%') != std::string::npos) return 0;
  return ToSingle(Val(text));
}

}  // namespace

PhgFields ReadPhgFields(const Record& record, char symbol) {
  PhgFields f;
  char separator = record.At(posit::kCourseSlash);
  std::string head = record.Mid(posit::kCourse);  // "PHG", "DFS" or "Pwr" there
  // A power text with a power digit of 1 ("PHG1...") has "1" in column 48
  // too; it carries no course and speed.
  bool powerText = head == "PHG" || head == "DFS" || head == "Pwr";
  if (!powerText && (separator == '/' || separator == '@' || separator == '1')) {
    f.commentStart = 53;
    f.phgText = "PHG3020";
    f.courseText = record.Mid(posit::kCourse);
    f.speedText = record.Mid(posit::kSpeed);
    f.course = FieldValue(f.courseText);
    f.speed = FieldValue(f.speedText);
    if (separator == '1') f.speed += 1000;
  } else {
    f.phgText = "PHG3130";
  }
  if (symbol != '\\') {
    if (symbol == '_' || symbol == 'W') f.phgText = "PHG3130";
    if (head == "Pwr") {
      f.commentStart = 53;
      f.phgText = "PHG" + record.Mid(48, 4);
    } else if (head == "PHG" || head == "DFS") {
      // A signal report keeps the station's own symbol, so its text is
      // found here as well as for the DF symbol.
      f.commentStart = 53;
      f.phgText = record.Mid(45, 7);
    }
  } else {
    f.bearingText = record.Mid(53, 3);
    f.qualityText = record.Mid(57, 3);
    f.commentStart = 53;
    f.phgText = head == "DFS" ? record.Mid(45, 7) : "PHG5230";
  }
  if (f.course == 0) f.courseText = "000";
  if (f.speed == 0) f.speedText = "000";
  return f;
}

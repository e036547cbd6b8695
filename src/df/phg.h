// The course, speed, power-height-gain, DF signal and bearing fields of a
// station record, as the map plotting reads them.
//
// Columns 45-51 hold course "/" speed (the separator "/", "@", or "1",
// which adds 1000 to the speed), or a power-height-gain text "PHGphgd", a
// DF signal text "DFSshgd", or a power text "Pwr" + four characters; the
// comment follows at column 53 (at 45 when none of these stands there).
#pragma once
#include <string>

#include "platform/record.h"

struct PhgFields {
  float course = 0, speed = 0;
  std::string courseText = "000", speedText = "000";
  std::string bearingText, qualityText;  // DF stations ("\"): columns 53-55, 57-59
  int commentStart = 45;
  std::string phgText;  // seven characters: "PHG" or "DFS" and four digits
};

PhgFields ReadPhgFields(const Record& record, char symbol);

// Monitor-line framing and dispatch.
#pragma once
#include <string>

#include "platform/record.h"

struct DecodeState {
  std::string lineTag = "Hrd:";  // classification of the current line
  Record record{80};             // the position record the decoder completed
  std::string remainder;         // a second line found inside the current one
  bool moveFlag = false;
};
extern DecodeState decode;

void DoRcvPkt(const std::string& line);
void RegisterDecodeVars();

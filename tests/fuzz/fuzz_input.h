// What the line-fed fuzz drivers share: the station's two ports as the
// headless program opens them, and the input cut into lines.
#pragma once
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/serial.h"
#include "test_backend.h"

// The backend, a clean screen and in-memory TNC and second ports (a GPS at
// 4800 unless another rate is asked for).
inline void OpenFuzzPorts(TestBackend& backend, int secondRate = 4800) {
  SetBackend(&backend);
  ResetScreen();
  ResetPorts();
  UseMemoryPorts(true);
  OpenPort(1, "COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  OpenPort(2, "COM2:" + std::to_string(secondRate) + ",N,8,1,CS0,DS0,CD0", 1024);
}

// Hands each line of text (split at "\n"; the last one may be empty) to take.
template <class Take>
void ForEachLine(std::string_view text, Take take) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    take(std::string(text.substr(start, end - start)));
    start = end + 1;
  }
}

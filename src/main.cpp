#include "core/loop.h"
#include "platform/fault.h"
int main() {
  try {
    StartUp();
    MainLoop();
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

/*
 * Holds the pointer through which callers reach the current backend, starting with a built-in one
 * that shows nothing and returns at once from idle and key waits.
 */
#include "platform/backend.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/clock.h"

namespace {
// Used before a backend is chosen and by unit tests: real clock, no screen.
struct NullBackend : Backend {
  void LoopTick() override {}
  void Idle(double) override {}
  void WaitForKey(double) override {}
  double Now() override { return MachineLocalNow(); }
  void Sleep(double seconds) override {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  void Present() override {}
  void PlayTone(double, double) override {}
  bool Headless() const override { return true; }
};
NullBackend gNullBackend;
Backend* gBackend = &gNullBackend;
}  // namespace

Backend& CurrentBackend() { return *gBackend; }
// Null brings back the built-in backend, so CurrentBackend has an object to return. The pointer is
// not owned: the caller keeps the backend alive while it is set.
void SetBackend(Backend* backend) { gBackend = backend ? backend : &gNullBackend; }

// The one interface behind the platform services: a backend shows the
// screen, delivers keys, keeps time and plays tones. Two backends exist: the
// SDL2 window (sdl_backend.cpp) and the headless script (headless_backend.cpp).
#pragma once
#include <string>
#include <string_view>

struct Backend {
  virtual ~Backend() = default;
  // Start of one main-loop pass: the window pumps its events, the script
  // takes its next command unless a wait is running.
  virtual void LoopTick() = 0;
  // The pass found nothing to do: sleep until a key or serial bytes arrive,
  // at most maxSeconds (headless: advance the virtual clock).
  virtual void Idle(double maxSeconds) = 0;
  // TRAQ waits for the operator: return once a key is buffered or after at
  // most maxSeconds (headless: take script commands meanwhile).
  virtual void WaitForKey(double maxSeconds) = 0;
  // Local wall-clock time as seconds since the epoch, counted so that
  // gmtime() of it gives the local date and time (virtual when headless).
  virtual double Now() = 0;
  virtual void Sleep(double seconds) = 0;
  // Shows the shown page now, before TRAQ blocks outside its loop (as
  // around a command shell in the terminal).
  virtual void Present() = 0;
  virtual void PlayTone(double frequencyHz, double ticks) = 0;
  virtual bool Headless() const = 0;
};

// The backend in use; a headless one without a script until set.
Backend& CurrentBackend();
void SetBackend(Backend* backend);

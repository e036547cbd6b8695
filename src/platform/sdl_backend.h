// The window backend on SDL2: shows the shown page of the screen at 4:3
// with sharp scaling in a resizable window, turns key presses into the PC
// key texts, plays tones as square waves in the background and keeps real
// time. Closing the window ends TRAQ (ProgramExit{0}).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/page_fit.h"

// The key text of a key press, or empty when the key gives none or its
// character arrives as text input instead (ordinary characters, keypad
// digits with NumLock on). suppressText is set when the press was taken
// as a Ctrl or Alt combination, so that a text event for it is dropped.
std::string SdlKeyText(SDL_Keycode sym, SDL_Scancode scan, uint16_t mod, bool* suppressText);
// The keys of an SDL text-input event (UTF-8): code page 437 characters,
// one key each; characters the PC set lacks are dropped.
std::vector<std::string> SdlTextKeys(const char* utf8);

struct SdlAudio;

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window, and the sound when it can (TRAQ runs silent without).
  // False with the reason when no window can be opened.
  bool Open(std::string& error);
  // Smoke-test aid: after seconds of real time write a picture of the
  // window to screenshot (when not empty) and end TRAQ.
  void ExitAfter(double seconds, const std::string& screenshot);

  void LoopTick() override;
  void Idle(double maxSeconds) override;
  void WaitForKey(double maxSeconds) override;
  double Now() override;
  void Sleep(double seconds) override;
  void Present() override;
  void PlayTone(double frequencyHz, double ticks) override;
  bool Headless() const override { return false; }

 private:
  // Handles waiting events, waiting up to seconds for the first one.
  void Pump(double seconds);
  void Handle(const SDL_Event& event);
  // Copies the shown page into the texture when it changed, and draws.
  void Refresh(bool force);
  void Render(std::vector<uint8_t>* capture, int* width, int* height);
  // The page's place in the window's output, and a window point as a page
  // pixel (clamped to the page).
  PageFit Fit() const;
  void PagePoint(int windowX, int windowY, int& x, int& y) const;
  void CheckExitTimer();
  bool SaveWindowPng(const std::string& path);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureHeight_ = 0;
  bool videoUp_ = false;
  bool redraw_ = false;         // the window needs drawing again (exposed, resized)
  bool quit_ = false;           // the window was closed
  bool suppressText_ = false;
  uint64_t lastPresentMs_ = 0;
  uint64_t openedMs_ = 0;
  double exitAfter_ = -1;
  std::string screenshot_;
  SdlAudio* audio_ = nullptr;
};

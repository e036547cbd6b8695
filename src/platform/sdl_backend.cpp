#include "platform/sdl_backend.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/fault.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

constexpr int kDefaultWidth = 1280, kDefaultHeight = 960;
// Presents at most this often; a burst of drawing shows as one picture.
constexpr uint64_t kPresentSpacingMs = 16;
// The longest sleep between two looks at the events and the timers.
constexpr double kMaxIdle = 0.02;
constexpr double kTicksPerSecond = 18.2;
// Sound queued beyond this is dropped rather than piling up for minutes.
constexpr double kMaxQueuedSeconds = 30;

// PC scan codes beyond those of keyboard.h.
constexpr ScanCode Scan(unsigned char code) { return static_cast<ScanCode>(code); }
constexpr ScanCode kScanShiftTab = Scan(15), kScanCtrlLeft = Scan(115), kScanCtrlRight = Scan(116),
                   kScanCtrlEnd = Scan(117), kScanCtrlHome = Scan(119), kScanCtrlUp = Scan(141),
                   kScanCtrlDown = Scan(145), kScanF11 = Scan(133), kScanF12 = Scan(134),
                   kScanShiftF1 = Scan(84), kScanCtrlF1 = Scan(94), kScanAltF1 = Scan(104),
                   kScanAlt1 = Scan(120), kScanAlt0 = Scan(129), kScanAltMinus = Scan(130), kScanAltEquals = Scan(131);

std::string Char(char c) { return std::string(1, c); }

}  // namespace

// Tones waiting to be played; the audio callback consumes them on SDL's
// audio thread, so every access holds the lock.
struct SdlAudio {
  struct Tone {
    double frequency;
    long samples;
  };
  SDL_AudioDeviceID device = 0;
  int rate = 22050;
  std::mutex lock;
  std::deque<Tone> queue;
  long queuedSamples = 0;
  double phase = 0;
  std::atomic<bool> playing{false};

  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudio*>(user);
    auto* out = reinterpret_cast<Sint16*>(stream);
    int count = len / static_cast<int>(sizeof(Sint16));
    std::lock_guard<std::mutex> guard(self->lock);
    for (int i = 0; i < count; ++i) {
      Sint16 sample = 0;
      while (!self->queue.empty() && self->queue.front().samples <= 0) self->queue.pop_front();
      if (!self->queue.empty()) {
        Tone& t = self->queue.front();
        // Frequencies outside hearing are rests, as on the PC speaker.
        if (t.frequency >= 20 && t.frequency <= 20000) {
          self->phase += t.frequency / self->rate;
          self->phase -= std::floor(self->phase);
          sample = self->phase < 0.5 ? 3000 : -3000;
        }
        --t.samples;
        --self->queuedSamples;
      }
      out[i] = sample;
    }
  }
};

std::string SdlKeyText(SDL_Keycode sym, SDL_Scancode scan, uint16_t mod, bool* suppressText) {
  bool shift = mod & KMOD_SHIFT;
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  const bool numLock = mod & KMOD_NUM;
  if (suppressText) *suppressText = false;

  // The keypad: with NumLock on, or Shift with it off, its digits arrive as
  // text; otherwise the keys move like the grey ones.
  SDL_Keycode nav = SDLK_UNKNOWN;
  switch (scan) {
    case SDL_SCANCODE_KP_8: nav = SDLK_UP; break;
    case SDL_SCANCODE_KP_2: nav = SDLK_DOWN; break;
    case SDL_SCANCODE_KP_4: nav = SDLK_LEFT; break;
    case SDL_SCANCODE_KP_6: nav = SDLK_RIGHT; break;
    case SDL_SCANCODE_KP_7: nav = SDLK_HOME; break;
    case SDL_SCANCODE_KP_1: nav = SDLK_END; break;
    case SDL_SCANCODE_KP_9: nav = SDLK_PAGEUP; break;
    case SDL_SCANCODE_KP_3: nav = SDLK_PAGEDOWN; break;
    case SDL_SCANCODE_KP_0: nav = SDLK_INSERT; break;
    case SDL_SCANCODE_KP_PERIOD: nav = SDLK_DELETE; break;
    case SDL_SCANCODE_KP_5: return {};
    default: break;
  }
  if (nav != SDLK_UNKNOWN) {
    if (numLock != shift) return {};
    sym = nav;
    shift = false;  // Shift only turned NumLock round

  }

  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_TAB: return shift ? ExtKey(kScanShiftTab) : "\t";
    case SDLK_BACKSPACE: return "\b";
    // Shifted arrows give the digits of the keypad, which the map cursor
    // takes as its coarse moves.
    case SDLK_UP: return shift ? "8" : ExtKey(ctrl ? kScanCtrlUp : kKeyUp);
    case SDLK_DOWN: return shift ? "2" : ExtKey(ctrl ? kScanCtrlDown : kKeyDown);
    case SDLK_LEFT: return shift ? "4" : ExtKey(ctrl ? kScanCtrlLeft : kKeyLeft);
    case SDLK_RIGHT: return shift ? "6" : ExtKey(ctrl ? kScanCtrlRight : kKeyRight);
    case SDLK_HOME: return ExtKey(ctrl ? kScanCtrlHome : kKeyHome);
    case SDLK_END: return ExtKey(ctrl ? kScanCtrlEnd : kKeyEnd);
    case SDLK_PAGEUP: return ExtKey(ctrl ? kKeyCtrlPgUp : kKeyPgUp);
    case SDLK_PAGEDOWN: return ExtKey(ctrl ? kKeyCtrlPgDn : kKeyPgDn);
    case SDLK_INSERT: return ExtKey(kKeyIns);
    case SDLK_DELETE: return ExtKey(kKeyDel);
    case SDLK_F11: return ExtKey(kScanF11);
    case SDLK_F12: return ExtKey(kScanF12);
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    int n = static_cast<int>(sym - SDLK_F1);
    ScanCode base = alt ? kScanAltF1 : ctrl ? kScanCtrlF1 : shift ? kScanShiftF1 : kKeyF1;
    return ExtKey(static_cast<unsigned char>(base + n));
  }
  // Alt with the top-row digits, "-" and "=" has scan codes of its own on
  // the PC; taken as text they would run digit commands (saved views).
  if (alt && !ctrl) {
    ScanCode altScan = Scan(0);
    if (sym >= SDLK_1 && sym <= SDLK_9) altScan = Scan(static_cast<unsigned char>(kScanAlt1 + (sym - SDLK_1)));
    if (sym == SDLK_0) altScan = kScanAlt0;
    if (sym == SDLK_MINUS) altScan = kScanAltMinus;
    if (sym == SDLK_EQUALS) altScan = kScanAltEquals;
    if (altScan != 0) {
      if (suppressText) *suppressText = true;
      return ExtKey(altScan);
    }
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    char letter = static_cast<char>('a' + (sym - SDLK_a));
    if (ctrl && !alt) {
      if (suppressText) *suppressText = true;
      return Char(static_cast<char>(letter - 'a' + 1));
    }
    if (alt && !ctrl) {
      if (suppressText) *suppressText = true;
      return ExtKey(AltScan(letter));
    }
  }
  return {};
}

std::vector<std::string> SdlTextKeys(const char* utf8) {
  std::vector<std::string> keys;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (s && *s) {
    uint32_t cp;
    int extra;
    if (*s < 0x80) {
      cp = *s;
      extra = 0;
    } else if ((*s & 0xE0) == 0xC0) {
      cp = *s & 0x1F;
      extra = 1;
    } else if ((*s & 0xF0) == 0xE0) {
      cp = *s & 0x0F;
      extra = 2;
    } else if ((*s & 0xF8) == 0xF0) {
      cp = *s & 0x07;
      extra = 3;
    } else {
      ++s;
      continue;
    }
    ++s;
    bool bad = false;
    for (int i = 0; i < extra; ++i) {
      if ((*s & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = cp << 6 | (*s & 0x3F);
      ++s;
    }
    if (bad) continue;
    if (cp >= 32 && cp < 127) {
      keys.push_back(Char(static_cast<char>(cp)));
      continue;
    }
    for (int c = 128; c < 256; ++c) {
      if (kCp437Unicode[c] == cp) {
        keys.push_back(Char(static_cast<char>(c)));
        break;
      }
    }
  }
  return keys;
}

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() {
  if (audio_) {
    if (audio_->device) SDL_CloseAudioDevice(audio_->device);
    delete audio_;
  }
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_Quit();
}

bool SdlBackend::Open(std::string& error) {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Without a display server there is no window to open (and probing for
  // one only prints the display libraries' complaints).
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  videoUp_ = true;
  // SDL falls back to a driver without any screen when there is no
  // display; that counts as no window unless asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !set("SDL_VIDEODRIVER")) {
    error = "SDL found no display; is DISPLAY or WAYLAND_DISPLAY set?";
    return false;
  }

  // 1280x960, or smaller to fit a small screen, always 4:3.
  int w = kDefaultWidth, h = kDefaultHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0 &&
      (usable.w < w || usable.h < h)) {
    // Leave room for the window's frame and title.
    int fitH = std::min(h, usable.h - 48);
    int fitW = std::min(w, usable.w - 16);
    h = std::min(fitH, fitW * 3 / 4);
    h = std::max(h, 240);
    w = h * 4 / 3;
    // Room for the page at factor 1 is worth more than 4:3: a smaller window
    // would have to drop glyph columns.
    if (usable.w - 16 >= kScreenWidth && usable.h - 48 >= kMainHeight &&
        (w < kScreenWidth || h < kMainHeight)) {
      w = std::max(w, kScreenWidth);
      h = std::max(h, kMainHeight);
    }
  }
  window_ = SDL_CreateWindow("TRAQ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  // The page is placed by whole factors in any window shape (PageFit).
  SDL_StartTextInput();

  // Sound is optional: a machine without an audio device runs silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audio_ = new SdlAudio;
    SDL_AudioSpec want{}, have{};
    want.freq = audio_->rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = audio_;
    audio_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_->device == 0) {
      delete audio_;
      audio_ = nullptr;
    } else {
      audio_->rate = have.freq;
    }
  }
  openedMs_ = SDL_GetTicks64();
  screen.dirty = true;
  Refresh(true);
  return true;
}

void SdlBackend::ExitAfter(double seconds, const std::string& screenshot) {
  exitAfter_ = seconds;
  screenshot_ = screenshot;
}

double SdlBackend::Now() { return MachineLocalNow(); }

void SdlBackend::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        redraw_ = true;
      break;
    case SDL_KEYDOWN: {
      // A held key repeats only as fast as TRAQ takes the keys, so that an
      // arrow held over a slow drawing stops when it is let go.
      if (e.key.repeat && KeyWaiting()) {
        suppressText_ = true;
        break;
      }
      bool suppress = false;
      std::string key = SdlKeyText(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod, &suppress);
      suppressText_ = suppress;
      if (!key.empty()) PushKey(key);
      break;
    }
    case SDL_TEXTINPUT:
      if (suppressText_) {
        suppressText_ = false;
        break;
      }
      for (const std::string& key : SdlTextKeys(e.text.text)) PushKey(key);
      break;
    // The mouse acts as the serial mouse does: motion moves the map cursor,
    // the left button is Enter, the right one opens the zoom bar. Window
    // positions are turned into page pixels (640 across, the page's rows).
    case SDL_MOUSEMOTION: {
      int x, y;
      PagePoint(e.motion.x, e.motion.y, x, y);
      PushMouse(MouseEvent{x, y, 0});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
        int x, y;
        PagePoint(e.button.x, e.button.y, x, y);
        PushMouse(MouseEvent{x, y, e.button.button == SDL_BUTTON_LEFT ? 1 : 2});
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.y != 0) {
        int dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        PushMouse(MouseEvent{0, 0, dir > 0 ? 3 : 4});
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's content is gone: fill it again.
      screen.dirty = true;
      break;
    default:
      break;
  }
}

PageFit SdlBackend::Fit() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return FitPage(w, h, kScreenWidth, screen.height);
}

void SdlBackend::PagePoint(int windowX, int windowY, int& x, int& y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  PageFit f = Fit();
  // Window points to output pixels (they differ on a high-density screen).
  double ox = windowX * static_cast<double>(ow) / std::max(ww, 1);
  double oy = windowY * static_cast<double>(oh) / std::max(wh, 1);
  x = std::clamp(static_cast<int>((ox - f.x) * kScreenWidth / std::max(f.w, 1)), 0, kScreenWidth - 1);
  y = std::clamp(static_cast<int>((oy - f.y) * screen.height / std::max(f.h, 1)), 0,
                 std::max(screen.height - 1, 0));
}

void SdlBackend::Render(std::vector<uint8_t>* capture, int* width, int* height) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    PageFit f = Fit();
    SDL_Rect dst{f.x, f.y, f.w, f.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
  if (capture) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    capture->assign(static_cast<size_t>(w) * h * 3, 0);
    // The whole output, the black around the page included.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, capture->data(), w * 3) != 0)
      capture->clear();
    *width = w;
    *height = h;
  }
  SDL_RenderPresent(renderer_);
}

void SdlBackend::Refresh(bool force) {
  if (!renderer_) return;
  uint64_t now = SDL_GetTicks64();
  bool due = screen.dirty && (force || now - lastPresentMs_ >= kPresentSpacingMs);
  if (!due && !redraw_) return;
  SettleScreen();
  if (screen.dirty) {
    const int h = screen.height;
    if (!texture_ || textureHeight_ != h) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, kScreenWidth, h);
      textureHeight_ = texture_ ? h : 0;
    }
    const int page = std::clamp(screen.showPage, 0, 1);
    const auto& pixels = screen.pages[page];
    void* dst = nullptr;
    int pitch = 0;
    if (texture_ && pixels.size() >= static_cast<size_t>(kScreenWidth) * h &&
        SDL_LockTexture(texture_, nullptr, &dst, &pitch) == 0) {
      uint32_t rgb[16];
      for (int i = 0; i < 16; ++i) rgb[i] = 0xFF000000u | PaletteRgb(screen.palette[i] & 63);
      for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst) + y * pitch);
        const uint8_t* src = pixels.data() + static_cast<size_t>(y) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = rgb[src[x] & 15];
      }
      SDL_UnlockTexture(texture_);
    }
    screen.dirty = false;
  }
  redraw_ = false;
  lastPresentMs_ = now;
  Render(nullptr, nullptr, nullptr);
}

bool SdlBackend::SaveWindowPng(const std::string& path) {
  screen.dirty = true;
  Refresh(true);
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  Render(&pixels, &w, &h);
  if (pixels.empty() || w <= 0 || h <= 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), w * 3, nullptr);
  png_image_free(&image);
  return ok != 0;
}

void SdlBackend::CheckExitTimer() {
  if (exitAfter_ < 0) return;
  if (static_cast<double>(SDL_GetTicks64() - openedMs_) < exitAfter_ * 1000) return;
  exitAfter_ = -1;
  int code = 0;
  if (!screenshot_.empty() && !SaveWindowPng(screenshot_)) {
    std::fprintf(stderr, "traq: cannot write the screenshot %s\n", screenshot_.c_str());
    code = 1;
  }
  throw ProgramExit{code};
}

void SdlBackend::Pump(double seconds) {
  Refresh(false);
  CheckExitTimer();
  SDL_Event e;
  // Wake in time for a present held back by the spacing.
  if (screen.dirty) seconds = std::min(seconds, kPresentSpacingMs / 1000.0);
  int ms = seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000)) : 0;
  bool got = ms > 0 ? SDL_WaitEventTimeout(&e, ms) != 0 : SDL_PollEvent(&e) != 0;
  if (got) {
    Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
  }
  if (quit_) throw ProgramExit{0};
  // Let the sound device sleep while nothing is queued.
  if (audio_ && audio_->playing.load()) {
    bool empty;
    {
      std::lock_guard<std::mutex> guard(audio_->lock);
      empty = audio_->queue.empty();
    }
    if (empty) {
      SDL_PauseAudioDevice(audio_->device, 1);
      audio_->playing = false;
    }
  }
  Refresh(false);
}

void SdlBackend::LoopTick() { Pump(0); }

void SdlBackend::Idle(double maxSeconds) { Pump(std::min(maxSeconds, kMaxIdle)); }

void SdlBackend::WaitForKey(double maxSeconds) {
  double end = Now() + std::max(maxSeconds, 0.0);
  for (;;) {
    double left = end - Now();
    Pump(std::clamp(left, 0.0, 0.1));
    if (KeyWaiting() || left <= 0) return;
  }
}

void SdlBackend::Sleep(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  double end = Now() + seconds;
  for (;;) {
    double left = end - Now();
    if (left <= 0) return;
    Pump(std::min(left, kMaxIdle));
  }
}

void SdlBackend::Present() {
  screen.dirty = true;
  Refresh(true);
}

void SdlBackend::PlayTone(double frequencyHz, double ticks) {
  if (!audio_ || !(ticks > 0) || !std::isfinite(ticks) || !std::isfinite(frequencyHz)) return;
  long samples = static_cast<long>(ticks / kTicksPerSecond * audio_->rate);
  if (samples <= 0) return;
  {
    std::lock_guard<std::mutex> guard(audio_->lock);
    if (audio_->queuedSamples + samples > static_cast<long>(kMaxQueuedSeconds * audio_->rate)) return;
    audio_->queue.push_back({frequencyHz, samples});
    audio_->queuedSamples += samples;
  }
  if (!audio_->playing.load()) {
    audio_->playing = true;
    SDL_PauseAudioDevice(audio_->device, 0);
  }
}

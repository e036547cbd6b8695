// The window's key mapping: SDL key presses and text to the PC key texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sdl_backend.h"

namespace {

std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(SdlKeys, PressesGiveThePcKeyTexts) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t mod;
    std::string key;
    bool suppress;
  } cases[] = {
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, "\r", false},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, "\r", false},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, "\x1b", false},
      {SDLK_TAB, SDL_SCANCODE_TAB, 0, "\t", false},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, "\b", false},
      {SDLK_UP, SDL_SCANCODE_UP, 0, Ext(72), false},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, Ext(80), false},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, Ext(75), false},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, Ext(77), false},
      // Shifted arrows are the keypad digits.
      {SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT, "8", false},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_RSHIFT, "2", false},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LSHIFT, "4", false},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LSHIFT, "6", false},
      {SDLK_HOME, SDL_SCANCODE_HOME, 0, Ext(71), false},
      {SDLK_END, SDL_SCANCODE_END, 0, Ext(79), false},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, Ext(73), false},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, Ext(81), false},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_LCTRL, Ext(132), false},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_RCTRL, Ext(118), false},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, Ext(82), false},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, Ext(83), false},
      {SDLK_F1, SDL_SCANCODE_F1, 0, Ext(59), false},
      {SDLK_F7, SDL_SCANCODE_F7, 0, Ext(65), false},
      {SDLK_F10, SDL_SCANCODE_F10, 0, Ext(68), false},
      {SDLK_n, SDL_SCANCODE_N, KMOD_LCTRL, "\x0e", true},
      {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, "\x03", true},
      {SDLK_s, SDL_SCANCODE_S, KMOD_LALT, Ext(31), true},
      {SDLK_a, SDL_SCANCODE_A, KMOD_LALT, Ext(30), true},
      {SDLK_t, SDL_SCANCODE_T, KMOD_RALT, Ext(20), true},
      // Alt with the top-row digits is no digit command.
      {SDLK_1, SDL_SCANCODE_1, KMOD_LALT, Ext(120), true},
      {SDLK_9, SDL_SCANCODE_9, KMOD_LALT, Ext(128), true},
      {SDLK_0, SDL_SCANCODE_0, KMOD_LALT, Ext(129), true},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT, Ext(130), true},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT, Ext(131), true},
      {SDLK_F1, SDL_SCANCODE_F1, KMOD_LALT, Ext(104), false},
      // Characters come as text input, not from the press.
      {SDLK_a, SDL_SCANCODE_A, 0, "", false},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_LSHIFT, "", false},
      {SDLK_8, SDL_SCANCODE_8, 0, "", false},
      // The keypad moves with NumLock off; its digits come as text otherwise.
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, Ext(72), false},
      {SDLK_KP_3, SDL_SCANCODE_KP_3, 0, Ext(81), false},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_LCTRL, Ext(132), false},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, "", false},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT, "", false},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, Ext(72), false},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, "", false},
  };
  for (const Case& c : cases) {
    bool suppress = !c.suppress;
    EXPECT_EQ(SdlKeyText(c.sym, c.scan, c.mod, &suppress), c.key) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(suppress, c.suppress) << SDL_GetKeyName(c.sym);
  }
}

TEST(SdlKeys, TextBecomesCodePage437) {
  using Keys = std::vector<std::string>;
  EXPECT_EQ(SdlTextKeys("aZ 9"), (Keys{"a", "Z", " ", "9"}));
  EXPECT_EQ(SdlTextKeys("\xC3\xA9"), (Keys{"\x82"}));          // é
  EXPECT_EQ(SdlTextKeys("\xC2\xB0"), (Keys{"\xF8"}));          // °
  EXPECT_EQ(SdlTextKeys("\xE2\x82\xAC" "x"), (Keys{"x"}));     // € has no PC character
  EXPECT_EQ(SdlTextKeys("\xC3" "a"), (Keys{"a"}));             // broken sequence skipped
  EXPECT_EQ(SdlTextKeys("\xFF\x80"), (Keys{}));
  EXPECT_EQ(SdlTextKeys(""), (Keys{}));
}

}  // namespace

namespace {

// The window on SDL's dummy video driver: events pushed into SDL's queue
// arrive as keys, and closing the window ends TRAQ.
TEST(SdlWindow, EventsBecomeKeysAndClosingEnds) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ResetKeyboard();
  SdlBackend backend;
  std::string why;
  ASSERT_TRUE(backend.Open(why)) << why;

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_n;
  e.key.keysym.scancode = SDL_SCANCODE_N;
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::strcpy(t.text.text, "n");  // the text of Ctrl-N, if the system sends one
  SDL_PushEvent(&t);
  e.key.keysym.sym = SDLK_F7;
  e.key.keysym.scancode = SDL_SCANCODE_F7;
  e.key.keysym.mod = 0;
  SDL_PushEvent(&e);
  std::strcpy(t.text.text, "Q\xC3\xA9");
  SDL_PushEvent(&t);
  backend.LoopTick();
  std::vector<std::string> keys;
  for (std::string k = ReadKey(); !k.empty(); k = ReadKey()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"\x0e", Ext(65), "Q", "\x82"}));

  // A held arrow repeats only once the last key was taken: repeats that
  // arrive while it waits are dropped, with the text they would give.
  SDL_Event up{};
  up.type = SDL_KEYDOWN;
  up.key.keysym.sym = SDLK_UP;
  up.key.keysym.scancode = SDL_SCANCODE_UP;
  SDL_PushEvent(&up);
  up.key.repeat = 1;
  SDL_PushEvent(&up);
  SDL_PushEvent(&up);
  e.key.keysym.sym = SDLK_8;
  e.key.keysym.scancode = SDL_SCANCODE_8;
  e.key.repeat = 1;
  SDL_PushEvent(&e);
  std::strcpy(t.text.text, "8");
  SDL_PushEvent(&t);
  backend.LoopTick();
  EXPECT_EQ(ReadKey(), Ext(72));
  EXPECT_EQ(ReadKey(), "");
  SDL_PushEvent(&up);
  backend.LoopTick();
  EXPECT_EQ(ReadKey(), Ext(72));
  EXPECT_EQ(ReadKey(), "");

  // A tone is queued without blocking.
  backend.PlayTone(800, 18.2);
  screen.dirty = true;
  for (int i = 0; i < 10 && screen.dirty; ++i) backend.Idle(0.02);
  EXPECT_FALSE(screen.dirty);  // presented within a few idle waits

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_THROW(backend.Idle(0.01), ProgramExit);
  ResetKeyboard();
}

}  // namespace

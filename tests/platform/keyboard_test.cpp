/*
 * Exercises the key buffer, the waiting and line editing built on it, the sound calls and the
 * mouse queue. Keys come either from PushKey, straight into the buffer, or from the test backend's
 * keysAhead, which it supplies while a prompt waits; timeouts are checked against the backend's
 * clock. The buffer, the screen and the current backend are global, so each test starts with a
 * reset and detaches its backend before that object goes away.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "../test_backend.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKeyboard();
    ResetScreen();
    SetBackend(&backend);
  }
  void TearDown() override {
    SetBackend(nullptr);
    ResetKeyboard();
  }
  TestBackend backend;
};

TEST_F(KeyboardTest, BufferIsFirstInFirstOut) {
  EXPECT_EQ(ReadKey(), "");
  EXPECT_FALSE(KeyWaiting());
  PushKey("a");
  PushKey(ExtKey(kKeyUp));
  // An empty string is how ReadKey says "no key", so storing one would make a reader stop early.
  PushKey("");  // nothing
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey(), "a");
  EXPECT_EQ(ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(ReadKey(), "");
}

TEST_F(KeyboardTest, AltScanCodes) {
  // The letters follow the keyboard's rows, so the codes run on within each row: 16 to 25, 30 to
  // 38 and 44 to 50.
  const char* letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(AltScan(letters[i]), codes[i]) << letters[i];
    EXPECT_EQ(AltScan(static_cast<char>(letters[i] - 'A' + 'a')), codes[i]);
  }
  EXPECT_EQ(AltScan('1'), 0);
  // '@' is the character just before 'A', the edge of the letter range.
  EXPECT_EQ(AltScan('@'), 0);
}

TEST_F(KeyboardTest, WaitKeyWaitsThroughTheBackend) {
  backend.keysAhead = {"x"};
  EXPECT_EQ(WaitKey(), "x");

  // A timeout is measured on the backend's clock and never overshoots.
  double start = backend.now;
  EXPECT_EQ(WaitKey(2.5), "");
  EXPECT_NEAR(backend.now - start, 2.5, 1e-9);
  start = backend.now;
  EXPECT_EQ(WaitKey(0), "");
  EXPECT_EQ(backend.now, start);

  PushKey("k");  // a key already buffered comes at once
  EXPECT_EQ(WaitKey(5), "k");
  EXPECT_EQ(backend.now, start);
}

TEST_F(KeyboardTest, InputLineEchoesAndEdits) {
  Locate(5, 1);
  // Backspace removes the x, and the Left and Esc keys are ignored, which leaves n0call.
  backend.keysAhead = {"n", "0", "x", "\b", "c", ExtKey(kKeyLeft), "\x1b", "a", "l", "l", "\r", "after"};
  EXPECT_EQ(InputLine("Call? "), "n0call");
  EXPECT_EQ(LastInputLine(), "n0call");
  EXPECT_EQ(ScreenRowText(5).substr(0, 14), "Call? n0call  ");
  // Six prompt characters and six typed ones fill columns 1 to 12.
  EXPECT_EQ(screen.cursorCol, 13);
  EXPECT_EQ(WaitKey(0), "");  // keys after Enter stay with the backend
  ASSERT_EQ(backend.keysAhead.size(), 1u);

  // Backspace past the start of the line takes nothing from the prompt.
  Locate(7, 1);
  backend.keysAhead = {"\b", "\b", "a", "\b", "\b", "\r"};
  EXPECT_EQ(InputLine("> "), "");
  EXPECT_EQ(ScreenRowText(7).substr(0, 4), ">   ");
  EXPECT_EQ(LastInputLine(), "");
}

TEST_F(KeyboardTest, InputLineLimitedStopsTaking) {
  Locate(3, 1);
  // The 4 is refused at the limit of 3; Backspace then removes the 3, which makes room for the 5.
  backend.keysAhead = {"1", "2", "3", "4", "\b", "5", "\r"};
  EXPECT_EQ(InputLineLimited("", 3), "125");
  EXPECT_EQ(ScreenRowText(3).substr(0, 4), "125 ");

  // A line that wraps at column 80: Backspace goes back over the wrap.
  Locate(10, 79);
  // The a and b take columns 79 and 80, and the c lands on row 11. Two Backspaces must clear both
  // the c and the b.
  backend.keysAhead = {"a", "b", "c", "\b", "\b", "\r"};
  EXPECT_EQ(InputLine(), "a");
  EXPECT_EQ(ScreenRowText(10).substr(78), "a ");
  EXPECT_EQ(ScreenRowText(11)[0], ' ');
}

TEST_F(KeyboardTest, BeepAndToneGoToTheBackend) {
  Beep();
  Tone(2000, 1);
  ASSERT_EQ(backend.tones.size(), 2u);
  // Beep is a fixed tone sent by the same route as Tone.
  EXPECT_EQ(backend.tones[0], std::make_pair(800.0, 4.5));
  EXPECT_EQ(backend.tones[1], std::make_pair(2000.0, 1.0));
}

}  // namespace

// The window's mouse: motions merge, buttons queue; while a prompt waits
// the buttons answer it (left Enter, right Home) and motion is dropped.
struct MouseBackend : TestBackend {
  std::vector<MouseEvent> during;
  void WaitForKey(double maxSeconds) override {
    // Pushing from inside the wait makes the events arrive while the prompt is already waiting.
    // The list is then cleared so that another wait in the same prompt does not deliver them
    // again.
    for (const MouseEvent& e : during) PushMouse(e);
    during.clear();
    TestBackend::WaitForKey(maxSeconds);
  }
};

TEST(MouseEventsTest, QueuedInTheLoopAnsweringPrompts) {
  ResetKeyboard();
  PushMouse({10, 10, 0});
  PushMouse({20, 30, 0});
  PushMouse({20, 30, 1});
  MouseEvent e;
  // Three events went in but only two come out: the second motion replaced the first, and the
  // button press stayed separate.
  ASSERT_TRUE(TakeMouse(e));
  EXPECT_EQ(e.x, 20);
  EXPECT_EQ(e.button, 0);
  ASSERT_TRUE(TakeMouse(e));
  EXPECT_EQ(e.button, 1);
  EXPECT_FALSE(MouseWaiting());

  MouseBackend backend;
  SetBackend(&backend);
  struct {
    int button;
    std::string key;
  } cases[] = {{1, "\r"}, {2, ExtKey(kKeyHome)}, {0, ""}, {3, ""}};
  for (auto& c : cases) {
    // A motion comes before the button to show that it neither answers the prompt nor blocks the
    // press behind it. Buttons 0 and 3 give no key, so those prompts time out, yet the queue must
    // still end empty.
    backend.during = {{5, 5, 0}, {5, 5, c.button}};
    EXPECT_EQ(WaitKey(1), c.key) << c.button;
    EXPECT_FALSE(MouseWaiting()) << c.button;
  }
  SetBackend(nullptr);
  ResetKeyboard();
}

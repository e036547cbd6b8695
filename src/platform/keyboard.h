// Keyboard and sound services.
//
// A key text is empty when no key waits, one character for an ordinary key,
// or character 0 followed by the PC scan code for an extended key.
#pragma once
#include <string>
#include <string_view>

// Scan codes of the extended keys.
enum ScanCode : unsigned char {
  kKeyUp = 72, kKeyDown = 80, kKeyLeft = 75, kKeyRight = 77,
  kKeyHome = 71, kKeyEnd = 79, kKeyPgUp = 73, kKeyPgDn = 81,
  kKeyCtrlPgUp = 132, kKeyCtrlPgDn = 118, kKeyIns = 82, kKeyDel = 83,
  kKeyF1 = 59, kKeyF10 = 68,
};
// Extended key text for a scan code.
std::string ExtKey(unsigned char scan);
// Scan code of Alt plus a letter (A..Z), 0 for other characters.
unsigned char AltScan(char letter);

// Non-blocking: the next key waiting, or an empty text.
std::string ReadKey();
// Blocking until a key comes (the script or the window supplies it).
// With timeoutSeconds >= 0 an empty text is returned after that much time.
std::string WaitKey(double timeoutSeconds = -1);
// Blocking line input at the text cursor: echoes, Backspace edits, ends on
// Enter. The prompt is printed first; extended and other control keys are
// ignored; at most 255 characters; the cursor stays after the echo.
std::string InputLine(std::string_view prompt = {});
// The same with at most maxLen characters (further ones are not taken).
std::string InputLineLimited(std::string_view prompt, int maxLen);
// The last line typed by the operator (for the fault dump).
const std::string& LastInputLine();
// Puts a key into the keyboard buffer as if typed.
void PushKey(std::string_view key);
bool KeyWaiting();
// Empties the keyboard buffer, forgets the last line and the key-wait hook
// (tests).
void ResetKeyboard();

// The window's mouse: the pointer at a screen pixel (0..639, 0..349), and
// button 0 for motion alone, 1 for the left and 2 for the right button,
// 3 and 4 for the wheel turned up (away from the operator) and down.
struct MouseEvent {
  int x = 0, y = 0;
  int button = 0;
};
void PushMouse(const MouseEvent& event);
bool MouseWaiting();
bool TakeMouse(MouseEvent& event);

// 800 Hz for 4.5 ticks. Callers check whether beeps are off.
void Beep();
// Tone of frequencyHz for ticks of 1/18.2 s; queued and played in the background.
void Tone(double frequencyHz, double ticks);

/*
 * Text is turned into speaker tones: each character is looked up in a table of element strings,
 * and each element is queued as a tone and a gap, all scaled from one speed-derived unit.
 */
#include "transmit/morse.h"

#include <cctype>
#include <cmath>

#include "core/keys.h"
#include "core/recover.h"
#include "core/settings.h"
#include "platform/keyboard.h"

namespace {

// Each entry: the character, then its code. The space's code is three
// blanks, each a silent three-unit element, so that words stand apart.
constexpr std::string_view kMorseTable[] = {
    "    ",      "A.-",     "B-...",   "C-.-.",   "D-..",    "E.",      "F..-.",
    "G--.",      "H....",   "I..",     "J.---",   "K-.-",    "L.-..",   "M--",
    "N-.",       "O---",    "P.--.",   "Q--.-",   "R.-.",    "S...",    "T-",
    "U..-",      "V...-",   "W.--",    "X-..-",   "Y-.--",   "Z--..",   "..-.-.-",
    ",--..--",   "=-...-",  "/-..-.",  "1.----",  "2..---",  "3...--",  "4....-",
    "5.....",    "6-....",  "7--...",  "8---..",  "9----.",  "0-----",  "?..--..",
};

}  // namespace

std::string_view MorseCode(char c) {
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::string_view entry : kMorseTable)
    if (entry[0] == u) return entry.substr(1);
  return {};
}

double CwUnitTicks() {
  float speed = cfg.cwSpeed;
  if (!(speed >= kCwMinSpeed)) speed = kCwMinSpeed;  // a NaN too
  // At 15 WPM a unit is 1 tick; at the 5 WPM floor it is 3, the longest it can get.
  return 15.0 / speed;
}

void SendCw(std::string_view text) {
  ShowPrompt(" Paused - Sending CW", 14);
  recover.diagText = "Inside CW";
  double unit = CwUnitTicks();
  for (char c : text) {
    std::string_view code = MorseCode(c);
    if (code.empty()) continue;
    for (char element : code) {
      if (element == '.') Tone(kCwToneHz, unit);
      else if (element == '-') Tone(kCwToneHz, 3 * unit);
      else Tone(kCwSilentHz, 3 * unit);
      Tone(kCwSilentHz, unit);
    }
    // This adds to the gap already queued after the last element, so letters stand 4 units apart.
    // A space queues 3 * (3 + 1) + 3 = 15 silent units more, putting words 19 apart.
    Tone(kCwSilentHz, 3 * unit);
  }
}

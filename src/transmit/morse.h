// Morse announcements on the speaker.
#pragma once
#include <string_view>

// Plays text in Morse; returns when all tones are queued.
void SendCw(std::string_view text);

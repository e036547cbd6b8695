// The key step: one keyboard poll per main-loop pass and the command each
// key runs, the bulletin screen and the NETCON switch. The key state and
// the prompts the commands use are in core/keys.h.
#pragma once
#include <string>

// One keyboard poll with its command, once in every pass of the main loop.
void KeyStep();
// Runs one key as the key step would (one character, or character 0 and
// a scan code).
void HandleKey(const std::string& key);

// The bulletin screen ("B").
void BulletinScreen();
// The NETCON switch (Ctrl-N).
void NetconSwitch();

void RegisterKeyVars();

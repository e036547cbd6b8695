// Help and text-file viewers.
#pragma once
#include <string>

// Fills the on-screen command list.
void FillCommandList();
void ShowHelpFile(const std::string& name, int mode);

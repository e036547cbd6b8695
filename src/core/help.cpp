#include "core/help.h"

void FillCommandList() {}
void ShowHelpFile(const std::string&, int) {}

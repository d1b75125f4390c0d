// A modal message: the text in a box on the screen, spoken, and an OK button that Enter
// (or Esc) closes; the screen under the box comes back afterwards.
#pragma once

#include <string_view>

void ShowMessageBox(std::string_view text);

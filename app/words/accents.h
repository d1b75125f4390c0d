// Letters without their accents, for comparing words as a player types them.
#pragma once

#include <string>
#include <string_view>

// The letter in upper case without its accent or cedilla (Windows-1252): "ã" and "Â" give
// "A", "ç" gives "C"; other characters are only raised to upper case.
char FoldAccent(char c);
std::string FoldAccents(std::string_view text);

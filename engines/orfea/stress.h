// Where a Portuguese word is stressed, from its spelling alone: a written accent decides,
// otherwise the word's ending chooses between the last and the second-to-last syllable.
#pragma once

#include <string_view>

namespace orfea {

// The 1-based position of the stressed letter; 0 when the word has no vowel.
int findStress(std::string_view word);

}  // namespace orfea

// The open or closed stressed e and o of the words both voices' rules read otherwise than
// espeak-ng's Brazilian voice: a list made when the data folder is prepared, read by Orfea's
// front end and by the built-in translator before their rules. Each line is WORD=RESPELLING
// in upper case, Windows-1252, the respelling carrying an acute accent on an open stressed
// vowel and a circumflex on a closed one (PRIMAVERA=PRIMAVÉRA).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pronunciation {

// Where the list lives: the data folder, shared by both voices.
inline constexpr std::string_view kStressedVowelsPath = "c:\\kirvas\\vogais.exc";

struct Respelling {
  std::string word;       // upper case
  std::string respelled;  // upper case, one vowel accented
};

// Reads the list (a program path); a missing or unreadable list leaves it empty, and the
// rules alone decide. Lines without "=" are skipped.
void LoadStressedVowels(std::string_view programPath = kStressedVowelsPath);
void ResetStressedVowels();

// Sorted by word in byte order.
const std::vector<Respelling>& StressedVowelRespellings();
// Changes whenever the list is loaded or reset, so that a reader that keeps the list in a
// form of its own knows when to make that again.
unsigned StressedVowelsVersion();
// The respelling of an upper-case word; empty when the list does not hold it.
std::string_view RespelledStressedVowel(std::string_view word);

// The word with its letter at `position` (1-based, an E or O) accented: acute when open,
// circumflex when closed. The word unchanged when that letter is no plain E or O.
std::string AccentStressedVowel(std::string_view word, int position, bool open);

}  // namespace pronunciation

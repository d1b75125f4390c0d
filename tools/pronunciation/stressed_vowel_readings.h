// The stressed vowel of a word as espeak-ng's Brazilian voice, Orfea's rules and the built-in
// translator's rules read it, in Orfea's phoneme names ("e" closed, "eh" open, "o", "oh",
// "a", "@", "i", "u", the nasal "an", "en", "in", "on", "un"). Each rule reading uses the
// rule files its voice has loaded, with the shared list of stressed e and o if it is loaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pronunciation {

// Of a lower-case Windows-1252 word; empty when espeak-ng stresses no vowel (espeak-ng must be
// started, as recordings::Voice does).
std::string EspeakStressedVowel(std::string_view word);
// Of an upper-case Windows-1252 word, through the exceptions, the stress and the letter
// rules; empty when the word is left unstressed.
std::string OrfeaStressedVowel(std::string_view word);
// Of a lower-case Windows-1252 word; empty when the translator marks no stressed vowel.
std::string BuiltInStressedVowel(std::string_view word);

bool IsEOrO(std::string_view vowel);

// The lower-case words of a UTF-8 word list, one a line, in Windows-1252: no names, no
// hyphens or apostrophes, two letters or more.
std::vector<std::string> LowerCaseWords(std::string_view wordList);

}  // namespace pronunciation

// First stage of the Orfea front end: any Windows-1252 text becomes text the letter rules
// can read aloud. Numbers become Portuguese words (cardinals, ordinals, decimals, negatives,
// digit strings with hyphens), abbreviations before a full stop are expanded from the
// abbreviations file, consonant-only words are spelled and symbols named; blanks and the
// punctuation used for phrasing pass through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orfea {

struct Abbreviation {
  std::string key;  // upper case
  std::string expansion;
};

struct AbbreviationTable {
  static constexpr std::size_t kCapacity = 2000;
  std::vector<Abbreviation> entries;  // file order
};

AbbreviationTable& Abbreviations();
void ResetAbbreviations();

// Lines "key=expansion"; ";" starts a comment. Lines past the table's capacity are ignored.
// False when the file cannot be read (the table is then empty).
bool loadAbbreviations(std::string_view path);
// The expansion of the first key equal to the word in upper case; empty when none.
std::string lookupAbbreviation(std::string_view word);

// The spoken name of a Windows-1252 character; empty when it has none.
std::string characterName(uint8_t code);
std::string cardinalWords(uint64_t value);
std::string ordinalWords(uint64_t value, bool feminine);
// Reads the number starting at `position` (a digit) and moves `position` past it.
std::string readNumber(std::string_view text, std::size_t& position);
std::string normaliseText(std::string_view text);

}  // namespace orfea
